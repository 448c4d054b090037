#pragma once

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"
#include "reports/WhereOsszerak.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <optional>

class QSpinBox;

namespace reports {

class DatePicker;

// An unbound lookup box over a data set's NEV column. Its first entry is empty: "not
// chosen". Choosing a name moves the data set's current row to it; Delete or Backspace
// empties the box again. The box counts as set when its text is not empty.
class LookupBox final : public QComboBox {
    Q_OBJECT
public:
    LookupBox(db::DataSet* lookup, QWidget* parent = nullptr);
    db::DataSet* lookup() const { return lookup_; }
    // Re-reads the names after the data set was reopened. The row with keepId stays
    // chosen when it is still there; otherwise the box is empty.
    void reload(const db::Value& keepId = {});
    bool isSet() const { return !currentText().isEmpty(); }
    // The chosen row: its ID and NEV.
    std::optional<LookupChoice> choice() const;
    db::Value chosenId() const;
    // Chooses the row with this ID (nothing when it is not in the list).
    bool choose(const db::Value& id);
    bool loading() const { return loading_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    db::DataSet* lookup_;
    bool loading_ = false;
};

// An amount bound: empty or a Hungarian amount ("12 500,50"), never negative. A text
// that is not one is refused when the field is left by Enter or Tab, and when read.
class AmountEdit final : public QLineEdit, public dbaware::LeaveCheck {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget* parent = nullptr);
    // Zero when empty; otherwise the amount, or the refusal of the text.
    common::TypedAmount value() const;
    void setValue(common::Money m);
    bool mayLeave() override;

protected:
    bool focusNextPrevChild(bool next) override;
};

// The beginning of a partner's name; F2 offers the company's partners whose name
// begins so (case and accents aside), and the one chosen is written in.
class PartnerEdit final : public QLineEdit {
    Q_OBJECT
public:
    PartnerEdit(db::Attachment& attachment, QWidget* parent = nullptr);
    void setCompany(qint64 cegId) { cegId_ = cegId; }
    // The list F2 shows for the text typed so far.
    QStringList offered() const;

protected:
    // F2 is the main window's "new income voucher" elsewhere: here it opens the list.
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    db::Attachment& attachment_;
    qint64 cegId_ = 0;
};

// The selection controls shared by the voucher search, the ledger export, the cash
// report and the VAT list, with their three lookup queries. The owning window lays the
// panel out at its top, opens it with open() and reads it with read() once per run.
class SelectionPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SelectionPanel(db::Attachment& attachment, QWidget* parent = nullptr);
    ~SelectionPanel() override;

    db::Transaction TrnPenztar, TrnBizTomb, TrnJuzer;
    db::DataSet QryPenztar, QryBizTomb, QryJuzer;

    LookupBox* CmbPenztar;
    LookupBox* CmbBizonylatTomb;
    DatePicker* DtpDatumTol;
    DatePicker* DtpDatumIg;
    LookupBox* CmbJuzer;
    QSpinBox* EdtBizSzamTol;
    QSpinBox* EdtBizSzamIg;
    AmountEdit* EdtOsszegTol;
    AmountEdit* EdtOsszegIg;
    PartnerEdit* EdtPartner;

    // Opens the desk list of the company (which refreshes the pad list: every live pad
    // of the company while no desk is chosen) and the users of every company.
    void open(qint64 cegId);
    // The pad list: the chosen desk's live pads, or every live pad of the company.
    void PenztarTombNyit();
    // Reads the controls. A date or amount that cannot be read is named in a message,
    // gets the focus, and nothing is returned.
    std::optional<Selection> read();
    // Commits the lookups' transactions (the window is closing).
    void commitAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 cegId_ = 0;
};

}  // namespace reports
