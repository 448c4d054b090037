// The voucher window's F8. It deletes the voucher on show and the later vouchers of its
// pad move down one number; in a company that keeps strict accountability a voucher never
// printed is marked void instead of deleted and renumbered, and a printed or closed one
// is corrected by a reversal. Built on the window's header state (BeKiParentState.cpp).

#include "vouchers/BeKiParent.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Work.h"
#include "masterdata/Alap.h"
#include "vouchers/BizSzamVatNyomtat.h"
#include "vouchers/PadChoice.h"
#include "vouchers/RontasOka.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherReversal.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherVoid.h"

#include <QPushButton>

namespace {
using Guard = TFrmAlap;
}  // namespace

std::function<void(const vouchers::Deletion&, const QString&)> TFrmBeKiParent::previewNumberChanges =
    [](const vouchers::Deletion& d, const QString& occasion) {
        std::vector<NumberChange> rows;
        for (const vouchers::NumberChange& c : d.changes) rows.push_back({c.datum, c.oldNumber, c.newNumber});
        showNumberChangeList(rows, occasion);
    };

void TFrmBeKiParent::BtnDeleteClick()
{
    if (QryBizonylat.isEditing() || QryBizonylat.recordCount() == 0 || strictInsteadOfDelete()) return;
    const db::Value id = QryBizonylat.value("ID");
    auto state = vouchers::VoucherState::Closed;
    if (QryBizonylat.asInt("LEZART").value_or(0) != 1 &&
        !Guard::guarded([&] { state = vouchers::voucherState(DM->IBDatabase(), id); }))
        return;
    if (state != vouchers::VoucherState::Open) {
        ShowMessage(state == vouchers::VoucherState::Gone ? vouchers::kGoneText : vouchers::kClosedDeleteText);
        return;
    }
    if (!AskYesNo(QStringLiteral("Bizonylattörlés esetén minden ezután kiállított"),
                  QStringLiteral("bizonylat sorszáma megváltozik!"), QStringLiteral("Biztosan törli a bizonylatot?"),
                  false))
        return;
    vouchers::Deletion deletion;
    try {
        deletion = vouchers::deleteVoucher(DM->IBDatabase(), id);
    } catch (const db::Error& e) {
        ShowError(vouchers::userText(e));
        return;
    }
    if (previewNumberChanges)
        previewNumberChanges(deletion, numberChangeOccasion(deletion.number, deletion.datum.value_or(QDate())));
    // The list shows the live vouchers of the deleted voucher's pad again, also when the
    // window was showing that one voucher for the search.
    const db::Value pad = QryBizonylat.value("ID_BIZONYLAT_TOMB");
    Guard::guarded([&] {
        vouchers::selectPadVouchers(QryBizonylat, pad);
        QryBizonylat.last();
    });
    DtsMainDataChange();
    DtsMainStateChange();
}

bool TFrmBeKiParent::strictInsteadOfDelete()
{
    bool strict = false;
    if (!TFrmAlap::guarded([&] {
            db::Work work(DM->IBDatabase());
            strict = vouchers::strictAccounting(work.attachment(), work.transaction(), DM->CurrentCegId);
        }))
        return true;
    strict_ = strict;
    if (!strict) return false;
    vouchers::StrictFacts facts;
    if (!TFrmAlap::guarded([&] {
            db::Work work(DM->IBDatabase());
            facts = vouchers::strictFacts(work, QryBizonylat.value("ID"));
        }))
        return true;
    const vouchers::StrictAction action = vouchers::strictDeleteAction(facts);
    if (const QString* refusal = std::get_if<QString>(&action))
        ShowMessage(*refusal);
    else if (std::holds_alternative<vouchers::VoidIt>(action))
        voidShown(facts.number);
    else
        reverseShown(facts.number);
    return true;
}

void TFrmBeKiParent::voidShown(const QString& number)
{
    const db::Value id = QryBizonylat.value("ID");
    if (!AskYesNo(vouchers::voidQuestion(number), QString(), QString(), false)) return;
    const std::optional<QString> reason = TFrmRontasOka::ask(number, this);
    // The keyboard back to this window once the box is gone, whatever the desktop does
    // with the activation (a bare X server hands it to no one).
    window()->activateWindow();
    BtnUj->setFocus();
    if (!reason) return;
    try {
        vouchers::voidVoucher(DM->IBDatabase(), id, *reason, DM->CurrentUserId);
    } catch (const db::Error& e) {
        ShowError(vouchers::userText(e));
        return;
    }
    // The row as stored now: void, with its reason, user and moment; the panel locks.
    TFrmAlap::guarded([this] { vouchers::rereadVoucherRow(QryBizonylat); });
    DtsMainDataChange();
    DtsMainStateChange();
}

void TFrmBeKiParent::reverseShown(const QString& number)
{
    const db::Value id = QryBizonylat.value("ID");
    const QStringList why = vouchers::reversalExplanation();
    const bool yes = AskYesNo(vouchers::reversalQuestion(number), why.value(0), why.value(1), false);
    window()->activateWindow();
    BtnUj->setFocus();
    if (!yes) return;
    vouchers::Reversal reversal;
    try {
        reversal = vouchers::reverseVoucher(DM->IBDatabase(), id, DM->CurrentUserId, common::now().date());
    } catch (const db::Error& e) {
        ShowError(vouchers::userText(e));
        return;
    }
    // The reversal on show, in its pad (the original's, unless that one takes no voucher
    // dated today), ready to be printed; the original is one step back.
    TFrmAlap::guarded([&] {
        if (db::displayText(reversal.padId) != db::displayText(QryBizonylat.value("ID_BIZONYLAT_TOMB"))) {
            db::Work work(DM->IBDatabase());
            if (auto place = vouchers::voucherPlace(work, reversal.id)) pads_->choose(place->deskId, place->padId);
        }
        vouchers::selectPadVouchers(QryBizonylat, reversal.padId);
        if (!QryBizonylat.locate(QStringLiteral("ID"), reversal.id)) QryBizonylat.last();
    });
    DtsMainDataChange();
    DtsMainStateChange();
    ShowInfo(QStringLiteral("Elkészült a(z) %1 sztornó bizonylat. Nyomtassa ki, majd rögzítse a helyes "
                            "bizonylatot!")
                 .arg(reversal.number));
    negativeCashCheck();
}
