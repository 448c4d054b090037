#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"

#include <QObject>

class QComboBox;

// Page 1 of the voucher window: the company's live cash desks in one list and the pads
// of the chosen desk in the window's direction in the other, kept in step (a new desk
// loads its pads and shows the first), and the last desk and pad remembered per company
// and direction in the window's INI file.
class PadChoice final : public QObject {
    Q_OBJECT
public:
    PadChoice(db::Attachment& attachment, QComboBox* desks, QComboBox* pads, int irany, QObject* parent = nullptr);

    // Loads the desks of the company (the first desk's pads with them).
    void open(qint64 cegId);
    // Chooses the desk and pad remembered in `iniFile` for the company, where they still exist.
    void restore(const QString& iniFile, qint64 cegId);
    // Remembers the chosen desk and pad in `iniFile` for the company.
    void remember(const QString& iniFile, qint64 cegId) const;
    // Chooses the desk and then the pad (the pads of the desk are loaded again even when
    // it is already chosen).
    void choose(const db::Value& deskId, const db::Value& padId);

    const db::DataSet& desk() const { return QryPenztar; }
    const db::DataSet& pad() const { return QryBizonylatTomb; }
    bool hasPad() const;
    // Ends the lists' transactions (the window is closing).
    void commit();

signals:
    // The desk or pad field changed.
    void changed();

private:
    void loadPads();
    QString section(bool pad) const;

    QComboBox* CmbPenztar;
    QComboBox* CmbTomb;
    int irany_;
    db::Transaction TrnPenztar, TrnBizonylatTomb;
    db::DataSet QryPenztar, QryBizonylatTomb;
};
