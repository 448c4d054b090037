#include "vouchers/VoucherLimitPrompts.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Work.h"
#include "vouchers/VoucherLimits.h"
#include "vouchers/VoucherLines.h"

#include <utility>

VoucherLimitPrompts::VoucherLimitPrompts(db::DataSet& header, VoucherLines& lines, QObject* parent)
    : QObject(parent), header_(header)
{
    lines.confirmLine = [this](const db::DataSet& items) { return confirm(vouchers::totalWithLines(items)); };
    lines.lineStep = [this] { return markStep(); };
    // After the window's own step (the negative-balance check) on stored lines.
    lines.written = [this, before = lines.written] {
        if (before) before();
        warnAfterSave();
    };
}

bool VoucherLimitPrompts::confirm(std::optional<common::Money> voucherTotal)
{
    markNext_ = false;
    const auto q = vouchers::paymentLimitQuestion(DM->IBDatabase(), DM->CurrentCegId, header_, voucherTotal);
    if (!q) return true;
    if (!AskYesNo(q->line1, q->line2, q->line3, false)) return false;
    markNext_ = true;
    return true;
}

vouchers::UnitStep VoucherLimitPrompts::markStep()
{
    // Taken once: a later save (a line deleted after a failed one) was not asked about.
    if (!std::exchange(markNext_, false)) return {};
    const db::Value id = header_.value("ID");
    return [id](db::Work& work) { vouchers::markOverPaymentLimit(work, id); };
}

void VoucherLimitPrompts::warnAfterSave()
{
    std::optional<QString> text;
    try {
        text = vouchers::holdingLimitWarning(DM->IBDatabase(), header_);
    } catch (const db::Error&) {
        // The voucher is saved; a warning that cannot be computed now is no reason to
        // trouble the cashier with an error about a save that succeeded.
        return;
    }
    if (!text) return;
    const QString key = header_.text("ID") + u'|' + *text;
    if (key == lastWarning_) return;
    lastWarning_ = key;
    ShowWarning(*text);
}
