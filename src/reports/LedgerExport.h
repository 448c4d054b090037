#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/WhereOsszerak.h"

#include <QHash>
#include <QStringEncoder>

#include <functional>
#include <memory>

namespace reports {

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
    // Writes every row of the open query; returns the number of records. Throws
    // ReportError (file) or db::Error (database); the query is closed afterwards.
    qint64 write(const QString& fileName, const QString& feladoKod);

    db::Query& QryFeladas() { return *qry_; }

    static QStringList baseSql();

private:
    QString currencyOfPad(const db::Value& padId);
    QByteArray encodeLine(const QString& line);

    db::Attachment& attachment_;
    qint64 cegId_;
    db::Transaction trn_;
    std::unique_ptr<db::Query> qry_;
    db::Transaction trnSeged_;
    std::unique_ptr<db::Query> qrySeged_;
    QHash<qint64, QString> currencies_;
    QString conditionText_;
    QStringEncoder encoder_;
};

// The export in one call, as the command line runs it: nothing is written when the
// selection is empty (returns 0).
qint64 exportLedger(db::Attachment& attachment, qint64 cegId, const Selection& selection, const QString& feladoKod,
                    const QString& fileName);

}  // namespace reports
