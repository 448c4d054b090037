#pragma once

#include "printing/Report.h"
#include "reports/CashReportData.h"
#include "reports/PenztarJelentesNyomtat.h"

#include <memory>
#include <vector>

namespace db {
class Attachment;
class Transaction;
}  // namespace db

namespace reports {

// The whole of one desk's days: its balance brought forward to the first day and every
// voucher from the first day through the last, read in one transaction.
CashReportData readDeskDays(db::Attachment& attachment, db::Transaction& transaction, qint64 cegId,
                            const LookupChoice& desk, const QDate& from, const QDate& to, const db::Value& devizaId);

}  // namespace reports

// The daily cash report ("Napi pénztárjelentés"): a page (or more, on a busy day) for
// each day of a desk that has vouchers in the range — the range's first day alone when
// none has —, each with the balance brought forward, the day's vouchers in order with
// the running balance, the day's income and expense, the closing balance, its notes and
// coins, and the lines the cashier and the checker sign. The figures are the unfiltered
// cash report's (readDeskDays()), so a day's closing balance is the periodic report's
// subtotal of that day. The spreadsheet export carries every voucher of the range with
// its running balance.
class TFrmNapiJelentesNyomtat {
public:
    TFrmNapiJelentesNyomtat(db::Attachment& attachment, reports::CashReportData data, const QString& deskName,
                            const QDate& from);
    ~TFrmNapiJelentesNyomtat();

    std::vector<printing::Report*> reports();
    int dayCount() const { return static_cast<int>(days_.size()); }
    const reports::CashReportData& figures() const { return data_; }

private:
    struct Day;
    void buildDay(Day& day, db::Attachment& attachment);

    reports::CashReportData data_;
    QString deskName_;
    std::vector<std::unique_ptr<Day>> days_;
    reports::CashReportRows exportRows_{data_, false};
};
