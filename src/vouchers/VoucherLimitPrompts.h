#pragma once

#include "common/Money.h"
#include "db/DataSet.h"
#include "vouchers/VoucherModel.h"

#include <QObject>
#include <QString>

#include <optional>

class VoucherLines;

// The cash limits at the voucher window: before a voucher with a business partner is
// saved (its header, or a line), the question when the partner's month would go over
// the company's cash-payment limit ("Nem" saves nothing and leaves the user where they
// were; "Igen" saves with the voucher marked in the same unit of work); after a save,
// the warning when the desk's day closes over its cash-holding limit. The rules are
// vouchers/VoucherLimits.h; this only asks, remembers the answer and shows.
class VoucherLimitPrompts final : public QObject {
    Q_OBJECT
public:
    // Hooks itself into the line panel's save (made after the panel's `written` is
    // set); the window calls the header's steps.
    VoucherLimitPrompts(db::DataSet& header, VoucherLines& lines, QObject* parent);

    // Before the header is saved with `voucherTotal` (its own total when empty); false
    // when the user declined.
    bool confirm(std::optional<common::Money> voucherTotal = std::nullopt);
    // The step for the save that follows a confirm(): the mark when "Igen" allowed it.
    vouchers::UnitStep markStep();
    // After a save: the cash-holding warning, not repeated while the voucher and the
    // day's closing stay the same.
    void warnAfterSave();

private:
    db::DataSet& header_;
    bool markNext_ = false;
    QString lastWarning_;
};
