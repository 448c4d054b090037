// The voucher window's state follows the header on show: which buttons act, whether the
// panel takes typing, the strict-accountability line, the item list of that voucher;
// with the checks the header's save and edit run (closed, void, printed, a desk below
// zero). Everything else in the window builds on these.

#include "vouchers/BeKiParent.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Work.h"
#include "masterdata/Alap.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherReversal.h"
#include "vouchers/VoucherVoid.h"

#include <QLabel>
#include <QPushButton>

namespace {
using Guard = TFrmAlap;
}  // namespace

void TFrmBeKiParent::DtsMainStateChange()
{
    const bool editing = QryBizonylat.isEditing();
    for (QPushButton* b : {BtnUj, BtnEdit, BtnKilep}) b->setEnabled(!editing);
    BtnOk->setEnabled(editing);
    BtnMegsem->setEnabled(editing);
    // A shown voucher can be printed, closed ones included; not while the header is typed.
    BtnNyomtat->setEnabled(!editing && QryBizonylat.isActive() && !QryBizonylat.isEmpty());
    updateDeleteButton();
    applyClosedRule();
}

// A voucher that has its number and is not closed may be deleted whenever it is shown.
// With strict accountability F8 voids a voucher never printed and reverses a printed or
// closed one; the caption says which.
void TFrmBeKiParent::updateDeleteButton()
{
    const bool shown = QryBizonylat.isActive() && !QryBizonylat.isEmpty();
    const bool closed = shown && QryBizonylat.asInt("LEZART").value_or(0) == 1;
    BtnDelete->setEnabled(!QryBizonylat.isEditing() && QryBizonylat.recordCount() > 0 &&
                          !db::isNull(QryBizonylat.value("BIZSZAM")) && (strict_ || !closed));
    // A reversal and a reversed voucher say "Sztornó" too: F8 then tells why it is done.
    const bool printed =
        shown &&
        ((QryBizonylat.fieldIndex("NYOMTATAS_SZAMA") >= 0 && QryBizonylat.asInt("NYOMTATAS_SZAMA").value_or(0) > 0) ||
         vouchers::isReversalLinked(QryBizonylat));
    BtnDelete->setText(!strict_            ? QStringLiteral("F8 Törlés")
                       : closed || printed ? QStringLiteral("F8 Sztornó")
                                           : QStringLiteral("F8 Rontás"));
}

void TFrmBeKiParent::showStrictStatus()
{
    QString text;
    const bool any = QryBizonylat.isActive() && !QryBizonylat.isEmpty() && !db::isNull(QryBizonylat.value("ID")) &&
                     (vouchers::isVoid(QryBizonylat) || vouchers::isReversalLinked(QryBizonylat) ||
                      (strict_ && QryBizonylat.fieldIndex("NYOMTATAS_SZAMA") >= 0 &&
                       QryBizonylat.asInt("NYOMTATAS_SZAMA").value_or(0) > 0));
    if (any)
        Guard::guarded([&] {
            db::Work work(DM->IBDatabase());
            vouchers::StrictFacts f = vouchers::strictFacts(work, QryBizonylat.value("ID"));
            if (!strict_) f.prints = 0;  // counted always, told where copies are marked
            text = vouchers::strictStatusText(f);
            if (printedUnderStrictRules() && !vouchers::isReversalLinked(QryBizonylat) &&
                !vouchers::isVoid(QryBizonylat))
                text += QStringLiteral(" · nem javítható, csak sztornózható (F8)");
        });
    LblAllapot->setText(text);
    LblAllapot->setVisible(!text.isEmpty());
}

bool TFrmBeKiParent::printedUnderStrictRules() const
{
    return strict_ && QryBizonylat.isActive() && !QryBizonylat.isEmpty() &&
           QryBizonylat.fieldIndex("NYOMTATAS_SZAMA") >= 0 && QryBizonylat.asInt("NYOMTATAS_SZAMA").value_or(0) > 0;
}

void TFrmBeKiParent::applyClosedRule()
{
    const bool closed = QryBizonylat.asInt("LEZART").value_or(0) == 1;
    if (closed && !strict_) BtnDelete->setEnabled(false);
    // A voucher on paper is corrected only by a reversal, as a closed one: its fields and
    // lines take no typing, and F4 says why.
    const bool locked = closed || vouchers::isVoid(QryBizonylat) || vouchers::isReversalLinked(QryBizonylat) ||
                        printedUnderStrictRules();
    // The keys must not be left in a panel that takes none (a voucher just printed, the
    // preview still open): they go to the row of buttons, where F5, F8 and F9 still act,
    // also when the window gets the keyboard back. Asked before the panel is disabled,
    // which moves the focus elsewhere by itself.
    const bool focusInPanel = Panel2->isAncestorOf(window()->focusWidget());
    // Moving on to an open voucher (or a company switching strict accountability off)
    // gives the fields back.
    if (QryBizonylat.isActive()) Panel2->setEnabled(!locked);
    if (locked && focusInPanel) {
        if (BtnUj->isEnabled())
            BtnUj->setFocus();
        else
            BtnKilep->setFocus();
    }
}

void TFrmBeKiParent::DtsMainDataChange()
{
    // The item list always belongs to the header on show. A new voucher is announced
    // before its key is issued and again once it has it: the list follows both, so it is
    // empty and bound to the new voucher whatever led there (F5, "Tovább", a print, a
    // refusal, the search), and typing a title can never reach another voucher's line.
    const db::Value id = QryBizonylat.isActive() ? QryBizonylat.value("ID") : db::Value{};
    const QString key = db::displayText(id);
    if (!QryBizonylatTetel.isActive() || key != itemsVoucher_ || (key.isEmpty() && !QryBizonylatTetel.isEmpty())) {
        itemsVoucher_ = key;
        Guard::guarded([&] {
            if (QryBizonylatTetel.isEditing()) QryBizonylatTetel.cancel();
            QryBizonylatTetel.close();
            QryBizonylatTetel.setParam("BID", id);
            QryBizonylatTetel.open();
        });
    }
    updateDeleteButton();
    applyClosedRule();
    showStrictStatus();
}

void TFrmBeKiParent::CheckNotClosed()
{
    const vouchers::VoucherState state = vouchers::headerState(DM->IBDatabase(), QryBizonylat);
    if (state == vouchers::VoucherState::Gone) ShowMessage(vouchers::kGoneText);
    if (state == vouchers::VoucherState::Void) ShowMessage(vouchers::kVoidText);
    if (state == vouchers::VoucherState::Reversed) ShowMessage(vouchers::kReversedText);
    if (state == vouchers::VoucherState::Printed) {
        ShowMessage(vouchers::kPrintedText);
        applyClosedRule();
    }
    if (state == vouchers::VoucherState::Closed) {
        if (!QryBizonylat.isEditing()) QryBizonylat.setFieldDirect("LEZART", qint64(1));
        ShowMessage(vouchers::kClosedText);
        applyClosedRule();
    }
    if (state != vouchers::VoucherState::Open) throw db::Abort();
}

bool TFrmBeKiParent::postHeader()
{
    try {
        QryBizonylat.post();
        return true;
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        ShowError(e.message());
        // The change is still pending: back into editing, so "Rendben" tries again.
        if (!QryBizonylat.isEditing()) Guard::guarded([this] { QryBizonylat.edit(); });
        return false;
    }
}

void TFrmBeKiParent::negativeCashCheck()
{
    if (DM->IgnoreNegativ) return;
    const auto datum = QryBizonylat.asDateTime("DATUM");
    if (!datum) return;
    const common::Money balance =
        vouchers::balanceThroughDay(DM->IBDatabase(), datum->date(), QryBizonylat.value("ID_BIZONYLAT_TOMB"));
    if (balance.isNegative()) ShowInfo(QStringLiteral("A pénztár egyenlege negatívba ment át! Kérem, javítsa!"));
}
