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
}  // namespace db

namespace reports {

// The queries of the cash report and the VAT list, shared by both windows and the
// command line, and the figures the printed report is made of.

// The order of the cash report: within a day income before expense, then by number text.
extern const QString kCashReportOrder;  // "order by b.datum, b.bizonylat_iranya desc, b.bizonylatszam"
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
// QryLekSeged: the sums of the income and expense columns over the same selection.
QString prepareLekSeged(db::Query& query, qint64 cegId, const Selection& selection);
// QryNyito: the balance of the desk before the first day.
void prepareNyito(db::Query& query, const db::Value& penztarId, const std::optional<QDate>& datumTol);

struct CashReportRow {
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
    common::Money nyito;  // balance brought forward
    std::vector<CashReportRow> rows;
    std::optional<common::Money> sumBevetel, sumKiadas;  // empty when nothing was listed
    common::Money zaro;  // the closing balance: nyito plus the listed income minus expense
    db::Value devizaId;  // the currency of the chosen desk
};

// Reads the open list and sums into the report's figures and runs the balance: from
// the balance brought forward, after every listed voucher in the list's order. A list
// read by pages must be read to its end first (refused otherwise).
CashReportData collectCashReport(const db::DataSet& lekerdez, const db::DataSet* lekSeged, common::Money nyito,
                                 const db::Value& devizaId, const QString& conditionText);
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
