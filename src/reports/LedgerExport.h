#pragma once

#include "common/Money.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/WhereOsszerak.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace reports {

// The amounts one export wrote in one currency: what the file's amount fields add up to
// (the format has no sign, so these are the lines' absolute values).
struct LedgerTotal {
    QString deviza;  // the pads' currency code; empty for forints
    qint64 rekord = 0;
    common::Money osszeg;
};

// The general-ledger export of a selection: the live item lines of the live vouchers of
// one company that the selection matches, in date, serial number and item order, written
// as a header line and one 512-character record per line (Windows-1250, CR LF after
// every line).
//
// open() runs the query (QryFeladas, a transaction of its own) and tells whether it
// found anything; write() then streams the rows into the file. The file appears only
// complete: it is written under a temporary name beside the target and renamed over it
// at the end, so a failure leaves an existing file as it was and no partial one.
class LedgerExport {
public:
    LedgerExport(db::Attachment& attachment, qint64 cegId);
    ~LedgerExport();

    // Builds and opens the query; false when the selection has no item line.
    bool open(const Selection& selection);
    // The readable condition text of the selection last opened.
    const QString& conditionText() const { return conditionText_; }
    // Told how many lines are written of how many the selection holds; returning false
    // cancels the export.
    using Progress = std::function<bool(qint64 written, qint64 total)>;

    // Writes every row of the open query; returns the number of records. Throws
    // ReportError (file, or a line without a ledger account: then no file is written) or
    // db::Error (database); the query is closed afterwards. With a
    // progress function the selection's lines are counted first and it is called every
    // few thousand lines and once at the end; when it cancels, no file is left (an
    // existing one is kept as it was) and cancelled() is true.
    qint64 write(const QString& fileName, const QString& feladoKod, const Progress& progress = {});
    bool cancelled() const { return cancelled_; }
    // What the last write() wrote, one entry per currency in order of first appearance.
    const std::vector<LedgerTotal>& totals() const { return totals_; }
    // "A főkönyvi feladás elkészült: <file>\n<n> rekord, összesen 12 345,00 Ft": what a
    // finished export tells, every currency's total named.
    static QString finishedText(const QString& fileName, qint64 records, const std::vector<LedgerTotal>& totals);
    // The number of lines the selection last opened holds, by a count of its own.
    qint64 countSelected();
    // The numbers of the vouchers in the selection last opened that have a line without a
    // ledger account, in number order. write() refuses such a selection before it creates
    // the file: the ledger would get an amount it cannot book.
    QStringList vouchersWithoutAccount();
    // "A főkönyvi feladás nem készült el: … bizonylat … tételének nincs főkönyvi száma: …"
    static QString missingAccountText(const QStringList& numbers);

    db::Query& QryFeladas() { return *qry_; }

    static QStringList baseSql();

private:
    QString currencyOfPad(const db::Value& padId);

    db::Attachment& attachment_;
    qint64 cegId_;
    db::Transaction trn_;
    std::unique_ptr<db::Query> qry_;
    db::Transaction trnSeged_;
    std::unique_ptr<db::Query> qrySeged_;
    QHash<qint64, QString> currencies_;
    Selection selection_;
    QString conditionText_;
    bool cancelled_ = false;
    std::vector<LedgerTotal> totals_;
};

// The export in one call, as the command line runs it: nothing is written when the
// selection is empty (returns 0); −1 when the progress function cancelled it. With
// `totals`, the amounts written are put there.
qint64 exportLedger(db::Attachment& attachment, qint64 cegId, const Selection& selection, const QString& feladoKod,
                    const QString& fileName, const LedgerExport::Progress& progress = {},
                    std::vector<LedgerTotal>* totals = nullptr);

}  // namespace reports
