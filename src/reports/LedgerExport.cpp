/*
 * Reads the item lines of one company's vouchers (item and voucher with elo = 1, voucher not
 * rontott) that a selection matches, and writes them to a fixed-width Windows-1250 ledger file.
 * open() rebuilds and runs the main query; write() first refuses a selection with unaccounted
 * lines, then streams rows through LedgerRecordWriter into a buffer that is flushed in blocks into
 * a QSaveFile, summing per-currency totals. A second query on its own transaction looks up each
 * pad's currency, cached until the next open(). countSelected and vouchersWithoutAccount reuse the
 * selection stored by open(), so they need open() first.
 */
#include "reports/LedgerExport.h"

#include "common/Win1250.h"
#include "db/Error.h"
#include "reports/FixedWidth.h"
#include "reports/ReportError.h"

#include <QDir>
#include <QFileInfo>

#include <QSaveFile>
#include <algorithm>

namespace reports {

// The currency lookup has its own transaction and query, opened and closed row by row while the
// main query is still being read.
LedgerExport::LedgerExport(db::Attachment& attachment, qint64 cegId)
    : attachment_(attachment), cegId_(cegId), trn_(attachment), trnSeged_(attachment)
{
    qry_ = std::make_unique<db::Query>(attachment_, trn_);
    // An item whose pad has no row or no currency gives no result row, which currencyOfPad turns
    // into an empty code.
    qrySeged_ = std::make_unique<db::Query>(
        attachment_, trnSeged_,
        QStringList{"select d.kod from deviza d where d.id =", "(select bt.id_deviza from bizonylat_tomb bt",
                    "where bt.id = :BTID)"});
}

LedgerExport::~LedgerExport() = default;

// A void voucher moved no money: the ledger gets none of its lines.
QStringList LedgerExport::baseSql()
{
    return {"select bt.*, b.*, a.*", "from bizonylat_tetel bt", "left join bizonylat b on (b.id = bt.bizonylat_id)",
            "left join afa a on (a.id = bt.afa_id)",
            "where b.ceg_id = :CID and b.elo = 1 and bt.elo = 1 and coalesce(b.rontott, 0) = 0"};
}

bool LedgerExport::open(const Selection& selection)
{
    qry_->close();
    // The SQL is rebuilt from baseSql on every call, so conditions from an earlier open() do not
    // pile up.
    qry_->setSql(baseSql());
    qry_->clearParams();
    qry_->setParam("CID", cegId_);
    selection_ = selection;
    // The selection's conditions are added first, because the order by has to come last in the
    // SQL.
    conditionText_ = WhereOsszerak(*qry_, selection);
    QStringList sql = qry_->sql();
    sql << QStringLiteral("order by b.datum, b.BIZSZAM, bt.id");
    qry_->setSql(sql);
    // Each open() starts with an empty cache, so a pad's currency is read at most once per open().
    currencies_.clear();
    qry_->open();
    return !qry_->eof();
}

QString LedgerExport::currencyOfPad(const db::Value& padId)
{
    // A null or non-integer pad id maps to key -1, so all such lines share one cached answer.
    const qint64 key = db::toInt(padId).value_or(-1);
    auto it = currencies_.constFind(key);
    if (it != currencies_.constEnd()) return *it;
    // The pad's currency cannot change under one export's reading, so each pad is asked
    // once rather than once per line.
    qrySeged_->close();
    qrySeged_->setParam("BTID", padId);
    qrySeged_->open();
    // No row gives an empty code, which the totals and the message count as forints.
    QString code = qrySeged_->eof() ? QString() : qrySeged_->asString("KOD").value_or(QString());
    qrySeged_->close();
    currencies_.insert(key, code);
    return code;
}

qint64 LedgerExport::countSelected()
{
    // The where clause repeats baseSql's conditions and must stay in step with it, or the progress
    // total and the missing-account check would describe other rows than those written.
    db::Query count(attachment_, trn_,
                    {"select count(*)", "from bizonylat_tetel bt", "left join bizonylat b on (b.id = bt.bizonylat_id)",
                     "where b.ceg_id = :CID and b.elo = 1 and bt.elo = 1 and coalesce(b.rontott, 0) = 0"});
    count.setParam("CID", cegId_);
    WhereOsszerak(count, selection_);
    count.open();
    const qint64 n = count.eof() ? 0 : db::toInt(count.valueAt(0)).value_or(0);
    count.close();
    return n;
}

QStringList LedgerExport::vouchersWithoutAccount()
{
    // Trimming and coalescing count a null, empty or blank-only account as missing.
    db::Query q(attachment_, trn_,
                {"select distinct b.BIZSZAM, b.BIZONYLATSZAM", "from bizonylat_tetel bt",
                 "left join bizonylat b on (b.id = bt.bizonylat_id)",
                 "where b.ceg_id = :CID and b.elo = 1 and bt.elo = 1 and coalesce(b.rontott, 0) = 0",
                 "and coalesce(trim(bt.JOGCIIM_FOKONYV), '') = ''"});
    q.setParam("CID", cegId_);
    WhereOsszerak(q, selection_);
    QStringList sql = q.sql();
    sql << QStringLiteral("order by 1, 2");
    q.setSql(sql);
    QStringList numbers;
    for (q.open(); !q.eof(); q.next()) numbers << q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
    q.close();
    return numbers;
}

QString LedgerExport::missingAccountText(const QStringList& numbers)
{
    // A long list is cut: the first few tell the bookkeeper where to look.
    QStringList shown = numbers.mid(0, 10);
    // With 25 numbers, the first 10 are shown and then "… (összesen 25)".
    if (numbers.size() > shown.size()) shown << QStringLiteral("… (összesen %1)").arg(numbers.size());
    return QStringLiteral(
               "A főkönyvi feladás nem készült el: az alábbi bizonylatok egy vagy több tételének nincs "
               "főkönyvi száma: %1. Pótolja a tételek főkönyvi számát, majd készítse el újra a feladást.")
        .arg(shown.join(QStringLiteral(", ")));
}

QString LedgerExport::finishedText(const QString& fileName, qint64 records, const std::vector<LedgerTotal>& totals)
{
    QStringList amounts;
    for (const LedgerTotal& t : totals) {
        const QString kod = t.deviza.trimmed();
        // An empty code or "HUF" in any case is shown with " Ft"; any other code is appended after
        // a blank.
        const bool forint = kod.isEmpty() || kod.compare(u"HUF", Qt::CaseInsensitive) == 0;
        amounts << t.osszeg.toString() + (forint ? QStringLiteral(" Ft") : u' ' + kod);
    }
    // An export of no lines still reports a zero forint total.
    if (amounts.isEmpty()) amounts << QStringLiteral("0,00 Ft");
    return QStringLiteral("A főkönyvi feladás elkészült: %1\n%2 rekord, összesen %3")
        .arg(QDir::toNativeSeparators(fileName))
        .arg(records)
        .arg(amounts.join(QStringLiteral(", ")));
}

qint64 LedgerExport::write(const QString& fileName, const QString& feladoKod, const Progress& progress)
{
    // The main query is closed on every way out of write(): normal end, cancellation or a throw.
    struct Closer {
        db::Query& q;
        ~Closer() { q.close(); }
    } closer{*qry_};
    cancelled_ = false;
    totals_.clear();

    // The check comes before QSaveFile is opened, so a refused export creates no temporary file.
    if (const QStringList missing = vouchersWithoutAccount(); !missing.isEmpty())
        throw ReportError(missingAccountText(missing));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("A fájl nem hozható létre: %1\n%2").arg(fileName, file.errorString()));

    db::Query& q = *qry_;
    // Column indexes are looked up once, not for every row.
    const int iFokonyv = q.fieldIndex("JOGCIIM_FOKONYV");
    const int iJogcim = q.fieldIndex("JOGCIM_NEV");
    const int iSzamla = q.fieldIndex("SZAMLASZAM");
    const int iKtg = q.fieldIndex("KTGHELY");
    const int iBrutto = q.fieldIndex("BRUTTO");  // the item's: its columns come first
    const int iAfakod = q.fieldIndex("AFAKOD");
    const int iDatum = q.fieldIndex("DATUM");
    const int iIrany = q.fieldIndex("BIZONYLAT_IRANYA");
    const int iTomb = q.fieldIndex("ID_BIZONYLAT_TOMB");

    // The file is written in large blocks from one buffer that keeps its memory.
    constexpr qsizetype block = 4 << 20;
    QByteArray buffer;
    // A flush happens once the buffer reaches 4 MiB, and that can only follow an append of one
    // 514-byte record. The buffer therefore never exceeds block − 1 + 514 bytes, which the extra
    // 4096 covers, so it is never reallocated.
    buffer.reserve(block + 4096);
    buffer.append(encodeLedgerLine(ledgerHeaderLine()));
    auto flush = [&] {
        if (file.write(buffer.constData(), buffer.size()) != buffer.size())
            throw ReportError(QStringLiteral("A fájl nem írható: %1\n%2").arg(fileName, file.errorString()));
        buffer.resize(0);
    };
    // A string value is taken as it is; any other value is converted, and a null becomes empty.
    auto text = [&](int i, QString& to) {
        const db::Value& v = q.valueAt(i);
        if (const QString* s = std::get_if<QString>(&v))
            to = *s;
        else
            to = db::toText(v).value_or(QString());
    };

    // Without a progress function the extra count query is skipped.
    const qint64 total = progress ? countSelected() : 0;
    constexpr qint64 every = 4096;  // lines between two progress reports
    LedgerRecordWriter writer(feladoKod);
    qint64 count = 0;
    LedgerItem item;
    std::size_t current = 0;  // the totals_ entry of the line before
    for (; !q.eof(); q.next()) {
        text(iFokonyv, item.fokonyv);
        text(iJogcim, item.jogcimNev);
        text(iSzamla, item.szamlaszam);
        text(iKtg, item.ktghely);
        text(iAfakod, item.afakod);
        const db::Value& brutto = q.valueAt(iBrutto);
        if (const common::Money* m = std::get_if<common::Money>(&brutto))
            item.brutto = *m;
        else
            item.brutto = db::toMoney(brutto).value_or(common::Money());
        const db::Value& datum = q.valueAt(iDatum);
        if (const QDateTime* dt = std::get_if<QDateTime>(&datum))
            item.datum = dt->date();
        else
            item.datum = db::toDate(datum).value_or(QDate());
        // A missing direction becomes 0, which the record treats as an expense.
        item.irany = static_cast<int>(db::toInt(q.valueAt(iIrany)).value_or(0));
        item.devizaKod = currencyOfPad(q.valueAt(iTomb));
        writer.append(buffer, item);
        ++count;
        // The amount as the record holds it: without sign, the debit/credit mark
        // carrying the direction. Pads of one currency mostly follow each other, so the
        // entry of the line before is nearly always the one.
        if (current >= totals_.size() || totals_[current].deviza != item.devizaKod) {
            // Forints are one total whether the pad names them "HUF" or names no currency:
            // the record does not tell them apart either.
            const QString key = item.devizaKod.compare(u"HUF", Qt::CaseInsensitive) == 0 ? QString() : item.devizaKod;
            current = 0;
            while (current < totals_.size() && totals_[current].deviza != key) ++current;
            if (current == totals_.size()) totals_.push_back({key, 0, {}});
        }
        totals_[current].rekord += 1;
        // Absolute values are summed because the record itself carries no sign.
        totals_[current].osszeg += item.brutto.abs();
        // A flush comes only between records, so a record is never split across two writes.
        if (buffer.size() >= block) flush();
        // The total passed is at least count, so written never exceeds total even if rows were
        // added after the count.
        if (progress && count % every == 0 && !progress(count, std::max(total, count))) {
            // Nothing of a cancelled export is left behind: the temporary file goes, an
            // earlier file of the same name stays as it was.
            cancelled_ = true;
            file.cancelWriting();
            // The returned count is of lines processed, though none of them reached the target
            // file; totals_ holds their sums.
            return count;
        }
    }
    // This writes the final partial block.
    flush();
    if (!file.commit())
        throw ReportError(QStringLiteral("A fájl nem írható: %1\n%2").arg(fileName, file.errorString()));
    // The final call's answer is ignored: the file is already committed.
    if (progress) progress(count, std::max(total, count));
    return count;
}

qint64 exportLedger(db::Attachment& attachment, qint64 cegId, const Selection& selection, const QString& feladoKod,
                    const QString& fileName, const LedgerExport::Progress& progress, std::vector<LedgerTotal>* totals)
{
    LedgerExport e(attachment, cegId);
    // An empty selection creates no file and leaves any existing file untouched.
    if (!e.open(selection)) {
        e.QryFeladas().close();
        return 0;
    }
    const qint64 n = e.write(fileName, feladoKod, progress);
    if (totals) *totals = e.totals();
    // On cancellation, -1 is returned, while `totals` still gets the sums of the lines processed
    // before it.
    return e.cancelled() ? -1 : n;
}

}  // namespace reports
