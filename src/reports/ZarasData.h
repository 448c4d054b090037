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

// Runs PROC_ZARAS on QryZaras (whose transaction must not commit by itself): every row
// is fetched, since the procedure closes a pad's vouchers and writes its ZARAS row only
// as its rows are read; then the transaction is committed. On a failure it is rolled
// back, so a closing never stays half done, and the error propagates. A strict
// company's refusal (strictClosingRefusal) comes first, in the same transaction. The rows stay in
// the data set as the closing log.
void runZaras(db::DataSet& qryZaras, qint64 cegId, qint64 userId, const QDate& datum);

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
std::vector<ZarasRow> zarasRows(const db::DataSet& qryZaras);

// The company's name for the printed header.
QString companyName(db::Attachment& attachment, qint64 cegId);

// "Bevételi bizonylat" for 1, "Kiadási bizonylat" for −1, empty otherwise.
QString fajtaText(qint64 bizirany);

}  // namespace reports
