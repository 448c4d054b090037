#include "VoucherWorkload.h"

#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherStore.h"

#include <chrono>
#include <utility>

namespace testsupport {

namespace {
double msSince(std::chrono::steady_clock::time_point& mark)
{
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}
}  // namespace

VoucherWorkstation::VoucherWorkstation(const db::Attachment::Options& options, qint64 padId)
    : att_(options),
      trnHeader_(att_),
      trnItems_(att_),
      header_(att_, trnHeader_),
      items_(att_, trnItems_),
      padId_(padId)
{
    {
        db::Transaction tr(att_);
        db::Query q(att_, tr, {"select BIZONYLAT_IRANYA from BIZONYLAT_TOMB where ID = :ID"});
        q.setParam("ID", padId);
        q.open();
        direction_ = static_cast<int>(q.asInt("BIZONYLAT_IRANYA").value_or(1));
    }
    vouchers::configureHeader(header_);
    vouchers::configureItems(items_);
    // The window lists the pad's vouchers; a workstation that only adds needs none of them.
    header_.setParam("TOMB", qint64(-1));
    header_.open();
    header_.afterPost = [](db::DataSet& ds) { vouchers::saveHeader(ds); };
    items_.afterPost = [this](db::DataSet& ds) {
        if (oneUnit_)
            vouchers::saveVoucher(header_, &ds);
        else
            vouchers::saveItems(ds, header_.value("ID"));
    };
}

std::optional<qint64> VoucherWorkstation::recordVoucherInOneUnit(const QDate& day, common::Money amount)
{
    startHeader(day);
    // Posted into the row buffer only: the line's save writes it.
    auto hook = std::exchange(header_.afterPost, {});
    header_.post();
    header_.afterPost = hook;
    const db::Value id = header_.value("ID");
    startLine(id, amount);
    oneUnit_ = true;
    for (;;) {
        try {
            items_.post();
            oneUnit_ = false;
            return *db::toInt(id);
        } catch (const db::Error& e) {
            if (e.message().startsWith(QStringLiteral("A pénztár nem mehet negatívba"))) {
                oneUnit_ = false;
                // The cashier gives the voucher up: its line and its header.
                if (items_.isEditing()) items_.cancel();
                items_.cancelUpdates();
                header_.cancelUpdates();
                return std::nullopt;
            }
            // Another workstation held the pad or the desk too long: submitted again.
            ++refusals;
            if (!items_.isEditing()) items_.edit();
        }
    }
}

void VoucherWorkstation::startHeader(const QDate& day)
{
    header_.append();
    header_.setValue("ID_BIZONYLAT_TOMB", padId_);
    header_.setValue("LEZART", qint64(0));
    header_.setValue("FELVEVEDAT", common::now());
    header_.setValue("PENZTAROS_ID", qint64(1));
    header_.setValue("ELO", qint64(1));
    header_.setValue("BIZONYLAT_IRANYA", qint64(direction_));
    header_.setValue("BRUTTO", common::Money());
    header_.setValue("DATUM", QDateTime(day, QTime(0, 0)));
    // What the data module's stamp writes.
    header_.setValue("UDATUM", common::now());
    header_.setValue("UJUZER", qint64(1));
    header_.setValue("CEG_ID", qint64(1));
}

void VoucherWorkstation::startLine(const db::Value& voucherId, common::Money amount)
{
    items_.close();
    items_.setParam("BID", voucherId);
    items_.open();
    items_.append();
    items_.setValue("BIZONYLAT_ID", voucherId);
    items_.setValue("ELO", qint64(1));
    items_.setValue("JOGCIM_NEV", QStringLiteral("Irodaszer"));
    items_.setValue("JOGCIIM_FOKONYV", QStringLiteral("5121"));
    items_.setValue("BRUTTO", amount);
    items_.setValue("AFA_ID", qint64(1));
    items_.setValue("UDATUM", common::now());
    items_.setValue("UJUZER", qint64(1));
}

qint64 VoucherWorkstation::recordVoucher(const QDate& day, common::Money amount)
{
    startHeader(day);
    auto mark = std::chrono::steady_clock::now();
    for (;;) {
        try {
            header_.post();
            break;
        } catch (const db::Error&) {
            ++refusals;
            if (!header_.isEditing()) header_.edit();
        }
    }
    last.headerMs = msSince(mark);
    if (vouchers::balanceThroughDay(att_, day, padId_).isNegative()) negativeSeen = true;
    last.balanceMs = msSince(mark);

    const db::Value id = header_.value("ID");
    startLine(id, amount);
    items_.post();
    last.itemsMs = msSince(mark);
    return *db::toInt(id);
}

}  // namespace testsupport
