#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"
#include "vouchers/BeKiParentUi.h"
#include "vouchers/VoucherLimitPrompts.h"
#include "vouchers/VoucherLines.h"
#include "vouchers/VoucherStore.h"

#include <QWidget>

class PadChoice;

#include <functional>
#include <optional>

// The cash voucher window: page 1 chooses the cash desk and one of its pads of the
// window's direction, page 2 records the vouchers of that pad, header and item lines.
// Opened as TFrmBeveteli (income) or TFrmKiadasi (expense). The window holds the
// widgets, the keys and the messages; what may be saved, how a voucher is numbered and
// stored, and what its paper says are the voucher model's (VoucherModel, VoucherStore).
// The widgets stay reachable (BeKiParentUi) for the keyboard tests that check where
// the focus stands.
class TFrmBeKiParent : public QWidget, public BeKiParentUi, public dbaware::EscapeKey {
    Q_OBJECT
    // The window's own browsing transactions; first, as the data sets below use them.
    db::Transaction TrnBizonylat, TrnTetel, TrnLookup;

public:
    ~TFrmBeKiParent() override;

    // Esc: the line being typed is dropped ("Mégsem" of the line), else the header being
    // typed ("Mégsem"); false when nothing is being edited.
    bool cancelEdit() override;
    // The window comes to the front: the company's switches are read again (another
    // window may have changed them), the lists refreshed.
    void FormActivate();

    int Irany = 1;        // 1 income, -1 expense; the search sets it with BizonylatId
    int BizonylatId = 0;  // the voucher SetBizonylat shows

    // The voucher headers and the item lines of the one on show (the tests read them).
    db::DataSet QryBizonylat, QryBizonylatTetel;
    // The title and VAT-rate lists of the item fields.
    db::DataSet QryJogcim, QryAfa;

    // Shows the voucher BizonylatId (set by the voucher search, with Irany).
    void SetBizonylat();
    // Something typed and not saved: a header or a line in editing.
    bool isEditing() const { return QryBizonylat.isEditing() || QryBizonylatTetel.isEditing(); }
    // The INI file that remembers the last desk and pad per company.
    static QString iniFileName();
    // Shows the number-change list of a deletion (its rows and the occasion line).
    static std::function<void(const vouchers::Deletion&, const QString&)> previewNumberChanges;

    void BtnUjTetelClick() { lines_->BtnUjTetelClick(); }
    void BtnTetelEditClick() { lines_->BtnTetelEditClick(); }
    void BtnDelTetelClick() { lines_->BtnDelTetelClick(); }
    // "F9 Nyomtatás": saves what is pending, then prints the voucher as the settings say.
    void BtnNyomtatClick();

protected:
    // The descendants set the direction and then run the common creation steps.
    explicit TFrmBeKiParent(int irany, QWidget* parent = nullptr);
    void FormCreate();

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::DataSet QryPartner;
    PadChoice* pads_;              // page 1: the cash desk and the pad
    VoucherLines* lines_;          // the item panel
    VoucherLimitPrompts* limits_;  // the cash limits' question and warning
    dbaware::DataSource* DtsMain;
    dbaware::DataSource* DtsBizonylatTetel;
    QString SortField;
    bool SortDesc = false;

    void wireButtons();
    void wireHeader();

    void BtnBizTombValasztClick();
    void BtnUjClick();
    void BtnMegsemClick();
    // Deletes the shown voucher after the question; the later vouchers of its pad move
    // down one number and the list of changed numbers is shown for printing.
    void BtnDeleteClick();
    // With the company's strict accountability on, F8 voids a voucher never printed
    // (asked, with a reason) and reverses a printed or closed one (asked) instead: true
    // then, whatever the answer. False with the switch off.
    bool strictInsteadOfDelete();
    void voidShown(const QString& number);
    void reverseShown(const QString& number);
    // The voucher's void, reversal and print facts under the header; hidden when none.
    void showStrictStatus();

    void DtsMainStateChange();
    void DtsMainDataChange();
    void applyClosedRule();
    void updateDeleteButton();
    void CheckNotClosed();
    void negativeCashCheck();
    // A printed voucher of a company with strict accountability.
    bool printedUnderStrictRules() const;
    void wwDBGrid1TitleButtonClick(const QString& field);
    bool FormKeyDown(int key);
    // Saves the header (post); a refusal stays silent, a failure is shown and the row is
    // put back into editing so the user can try again. True when saved.
    bool postHeader();
    // Lays page 2 out and hides page 1, with the caption naming desk and pad.
    void showPage2();
    QWidget* frame();
    QString directionCaption() const;

    std::optional<QDate> maxDatum_;  // the pad's latest date when the new voucher started
    bool activated_ = false;
    bool deferNewHeader_ = false;  // a new header posted for its first line: not written alone
    bool strict_ = false;          // the company keeps strict accountability (read on activation)
    QString itemsVoucher_;         // the key of the voucher the item list was loaded for
};
