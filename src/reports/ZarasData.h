#pragma once

#include "common/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Attachment;
class DataSet;
class Query;
class Transaction;
}  // namespace db

namespace reports {

// The cash closing without its window, shared by the window and the command line.

// QryUtolso: the moment of the company's latest closing run (DATUM), if any, and the
// day its books are closed up to (LEZARVA_NAP).
void prepareUtolso(db::Query& query, qint64 cegId);
std::optional<QDateTime> lastClosing(db::Attachment& attachment, qint64 cegId);
// "Utolsó zárás: " and the moment in the general date-time format (the time left out
// when it is exactly midnight), or "Utolsó zárás: nincs" when the company has none.
QString lastClosingText(const std::optional<QDateTime>& moment);
// "Lezárva: " and the closing day in the short date format with "-ig" ("Lezárva:
// 2026. 09. 30.-ig"), empty while the books are closed up to no day.
QString closedThroughText(const std::optional<QDate>& day);
// Short date, then the time unless it is midnight: "2008. 03. 15. 14:05:09".
QString generalDateTime(const QDateTime& moment);

// In a company that keeps strict accountability the closing refuses while the period
// holds a numbered voucher with no live line and a zero total that is not void: the refusal's text,
// naming up to five of them. Empty otherwise.
std::optional<QString> strictClosingRefusal(db::Attachment& attachment, db::Transaction& tr, qint64 cegId,
                                            const QDate& datum);

// What one closing did, as the books hold it: summed from the vouchers the closing
// marked, in its own transaction before the commit, so no voucher saved meanwhile on
// another workstation can make these figures disagree with what was closed.
struct ZarasTomb {
    qint64 tombId = 0;
    QString nev;
    QString deviza;  // the pad's currency code, empty when it has none
    qint64 lezartDb = 0;
    common::Money bevetel;  // live (not void) income vouchers closed now
    common::Money kiadas;   // live (not void) expense vouchers closed now
};
struct ZarasDevizaOsszeg {
    QString deviza;
    qint64 lezartDb = 0;
    common::Money bevetel;
    common::Money kiadas;
};
struct ZarasPenztar {
    qint64 penztarId = 0;
    QString nev;
    QString deviza;
    common::Money egyenleg;  // the desk's balance at the end of the closing day
};
struct ZarasSummary {
    QDate datum;                         // closed up to this day, inclusive
    std::optional<QDate> elozoLezarva;   // the day the books were closed up to before
    std::optional<QDate> elsoBizonylat;  // the earliest voucher closed now
    // Live pads, and deleted pads that had a voucher to close, in name order.
    std::vector<ZarasTomb> tombok;
    // The pads' totals, one per currency: amounts of different currencies never add up.
    std::vector<ZarasDevizaOsszeg> osszesen;
    // Live desks, and deleted desks one of whose pads had a voucher to close.
    std::vector<ZarasPenztar> penztarak;
    qint64 lezartDb() const;
};

// "Lezárt időszak: 2026. 01. 01. – 2026. 01. 31.": from the day after the previous
// closing (or from the earliest voucher closed, at a first closing) to the closing day.
QString closedPeriodText(const ZarasSummary& s);
// The summary as plain lines, for a terminal or a job log.
QStringList zarasSummaryLines(const ZarasSummary& s);
// "12 500,00 EUR", "12 500,00 Ft" for forints and for a pad with no currency.
QString amountWithCurrency(const common::Money& amount, const QString& deviza);

struct ZarasRow {
    qint64 tombId = 0;
    qint64 tetelszam = 0;
    common::Money ertek;
    QString bizonylatnev;
    QString dkod;
    qint64 bizirany = 0;
    qint64 rontott = 0;  // void vouchers among the closed
    qint64 sztorno = 0;  // reversals among the closed
};
// Closes the company's books through `datum` as `userId`: one unit of work (db::Work) on
// `att` runs PROC_ZARAS and fetches every row of it (the procedure closes a pad's
// vouchers and writes its ZARAS row only as its rows are read), and commits. A strict
// company's refusal (strictClosingRefusal) comes first and, with `summary`, what the
// closing did is read into it, both in the same unit. On any failure the unit rolls back,
// so a closing never stays half done, and the error propagates. Returns the closing's
// rows (one per pad and direction), the closing log. `att` may be a connection of its own
// that the caller cancels from another thread (see dbaware/CancellableRun.h).
std::vector<ZarasRow> runZaras(db::Attachment& att, qint64 cegId, qint64 userId, const QDate& datum,
                               ZarasSummary* summary = nullptr);

// The company's name for the printed header.
QString companyName(db::Attachment& attachment, qint64 cegId);

// "Bevételi bizonylat" for 1, "Kiadási bizonylat" for −1, empty otherwise.
QString fajtaText(qint64 bizirany);

}  // namespace reports
