#pragma once

#include "common/Money.h"
#include "reports/WhereOsszerak.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Attachment;
class DataSet;
class Query;
class Transaction;
}  // namespace db

namespace reports {

// The queries of the cash report and the VAT list, shared by both windows and the
// command line, and the figures the printed report is made of.

// The order of the cash report: by day (a voucher stored with a time of day sorts in its
// day as the others do), within a day income before expense, then by number text.
extern const QString kCashReportOrder;
// The VAT list orders by date and number text only.
extern const QString kVatListOrder;  // "order by b.datum, b.bizonylatszam"

// The date the balance brought forward is asked for when no first date is given: the
// zero date of the program's date arithmetic.
QDate zeroDate();  // 30 December 1899

// The voucher lists' columns (ID, JOGCIMEK, BEVETEL, KIADAS, DATUM, BIZONYLATSZAM,
// PARTNER) and their from clause with the pad and partner joins (aliases b, bt, p): the
// values proc_getjogcimek and proc_bev_kiad give, without a procedure call per voucher.
const QStringList& voucherListColumns();
const QStringList& voucherListFrom();

// QryLekerdez: the matching live vouchers of the company with their income and expense
// columns, titles and partner. Sets the SQL and parameters and returns the condition
// text; the caller opens it.
QString prepareLekerdez(db::Query& query, qint64 cegId, const Selection& selection, const QString& orderLine);
// QryLekSeged: the sums of the income and expense columns over the same selection, and
// how many vouchers it holds (DARAB).
QString prepareLekSeged(db::Query& query, qint64 cegId, const Selection& selection);
// QryNyito: the balance of the desk before the first day.
void prepareNyito(db::Query& query, const db::Value& penztarId, const std::optional<QDate>& datumTol);

struct CashReportRow {
    // A day's subtotal line of the periodic report: the day's income and expense and the
    // balance at its end, after the day's last voucher.
    bool dayTotal = false;
    QDateTime datum;
    QString bizonylatszam;
    QString partner;
    QString jogcimek;
    common::Money bevetel;
    common::Money kiadas;
    common::Money egyenleg;  // the running balance after this voucher
};

// Everything the printed cash report shows.
struct CashReportData {
    QString conditionText;
    // The list is narrowed beyond the desk and the dates (a pad, a cashier, numbers,
    // amounts, a partner): its vouchers are part of the desk's, so no running balance is
    // a balance of anything. Such a report lists the vouchers and their sums and gives
    // the desk's own balances of the period beside them.
    bool filtered = false;
    common::Money nyito;                                 // the desk's balance brought forward to the first day
    std::vector<CashReportRow> rows;                     // vouchers; unfiltered, each day followed by its subtotal
    std::optional<common::Money> sumBevetel, sumKiadas;  // of the listed vouchers; empty when none
    common::Money zaro;                                  // the desk's closing balance of the period
    db::Value devizaId;                                  // the currency of the chosen desk
    int voucherCount() const;
};

// Whether a selection narrows a desk's vouchers beyond the desk and the dates.
bool narrowsBeyondDeskAndDates(const Selection& selection);

// The desk's closing balance of the selection's period, whatever else the selection
// says: the balance brought forward plus all the desk's income minus expense from the
// first date through the last (all of them after the first date when no last date is
// given). Read in the given transaction, so it agrees with the list read in it.
common::Money deskClosingBalance(db::Attachment& attachment, db::Transaction& transaction, qint64 cegId,
                                 const Selection& selection, common::Money nyito);

// Reads the open list and sums into the report's figures. Unfiltered (no deskClosing),
// it runs the balance from the balance brought forward after every voucher in the
// list's order and adds each day's subtotal; the closing balance is where it ends.
// Filtered, the vouchers and their sums are listed as they are and the closing balance
// is the desk's own (deskClosing). A list read by pages must be read to its end first
// (refused otherwise).
CashReportData collectCashReport(const db::DataSet& lekerdez, const db::DataSet* lekSeged, common::Money nyito,
                                 const db::Value& devizaId, const QString& conditionText,
                                 std::optional<common::Money> deskClosing = std::nullopt);

// The running balance over the rows, as above; sets each row's egyenleg, returns the last.
common::Money runBalance(std::vector<CashReportRow>& rows, common::Money nyito);

// One row of PROC_CIMLETEZ: a denomination, how many pieces, their value.
struct Cimlet {
    double cimlet = 0;
    qint64 db = 0;
    common::Money ertek;
    common::Money maradek;
};
// QryCimletek: "select * from PROC_CIMLETEZ(:osszeg , :deviza)", rows in the order returned.
std::vector<Cimlet> fetchCimletek(db::Attachment& attachment, common::Money osszeg, const db::Value& devizaId);

}  // namespace reports
