// The voucher window's void: in a company that keeps strict accountability F8 marks an
// open voucher void instead of deleting it and renumbering the later ones.

#include "vouchers/BeKiParent.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Work.h"
#include "masterdata/Alap.h"
#include "vouchers/RontasOka.h"
#include "vouchers/VoucherVoid.h"

#include <QPushButton>

bool TFrmBeKiParent::voidInsteadOfDelete()
{
    bool strict = false;
    if (!TFrmAlap::guarded([&] {
            db::Work work(DM->IBDatabase());
            strict = vouchers::strictAccounting(work, DM->CurrentCegId);
        }))
        return true;
    if (!strict) return false;
    const db::Value id = QryBizonylat.value("ID");
    auto state = vouchers::VoucherState::Closed;
    if (!TFrmAlap::guarded([&] { state = vouchers::voucherState(DM->IBDatabase(), id); })) return true;
    switch (state) {
        case vouchers::VoucherState::Gone:
            ShowMessage(vouchers::kGoneText);
            return true;
        case vouchers::VoucherState::Void:
            ShowMessage(QStringLiteral("A bizonylat már rontottként van megjelölve."));
            return true;
        case vouchers::VoucherState::Closed:
            ShowMessage(QStringLiteral("A bizonylat már le van zárva, nem jelölhető rontottnak!"));
            return true;
        case vouchers::VoucherState::Open:
            break;
    }
    const QString number = QryBizonylat.text("BIZONYLATSZAM").trimmed();
    if (!AskYesNo(vouchers::voidQuestion(number), QString(), QString(), false)) return true;
    const std::optional<QString> reason = TFrmRontasOka::ask(number, this);
    // The keyboard back to this window once the box is gone, whatever the desktop does
    // with the activation (a bare X server hands it to no one).
    window()->activateWindow();
    BtnUj->setFocus();
    if (!reason) return true;
    try {
        vouchers::voidVoucher(DM->IBDatabase(), id, *reason, DM->CurrentUserId);
    } catch (const db::Error& e) {
        ShowError(vouchers::userText(e));
        return true;
    }
    // The row as stored now: void, with its reason, user and moment; the panel locks.
    TFrmAlap::guarded([this] { QryBizonylat.refresh(); });
    DtsMainDataChange();
    DtsMainStateChange();
    return true;
}
