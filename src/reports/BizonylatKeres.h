#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/DataSource.h"
#include "dbaware/DbGrid.h"
#include "reports/SelectionPanel.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The voucher search ("Bizonylat kereső"): narrows the company's live vouchers by the
// selection controls, lists them, and opens the chosen one in the voucher window of its
// direction. TFrmFokonyviFeladas is the same window with the ledger export instead.
class TFrmBizonylatKeres : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBizonylatKeres(QWidget* parent = nullptr);
    ~TFrmBizonylatKeres() override;

    reports::SelectionPanel* Sel;
    db::Transaction TrnLekerdez, TrnOsszeg;
    db::DataSet QryLekerdez;
    // How many vouchers the list holds and their income and expense, shown under it.
    db::DataSet QryOsszeg;
    QLabel* LblOsszesen;
    dbaware::DataSource* DtsLekerdez;
    dbaware::DbGrid* GrdLista;
    QPushButton* BtnKeres;
    QPushButton* BtnMegnyit;
    QPushButton* BtnFelad;
    QPushButton* BtnKilep;

    // The readable form of the last selection run.
    QString Feltetel;
    QString SortField;
    bool SortDesc = false;

    void BtnKeresClick();
    void BtnMegnyitClick();
    void BtnFeladClick();
    void BtnKilepClick();
    virtual void GrdListaDblClick();
    void GrdListaTitleButtonClick(const QString& field);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void DtsLekerdezStateChange();
};
