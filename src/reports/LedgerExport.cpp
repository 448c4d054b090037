#include "reports/LedgerExport.h"

#include "common/Win1250.h"
#include "db/Error.h"
#include "reports/FixedWidth.h"
#include "reports/ReportError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace reports {

LedgerExport::LedgerExport(db::Attachment& attachment, qint64 cegId)
    : attachment_(attachment), cegId_(cegId), trn_(attachment), trnSeged_(attachment), encoder_("windows-1250")
{
    qry_ = std::make_unique<db::Query>(attachment_, trn_);
    qrySeged_ = std::make_unique<db::Query>(
        attachment_, trnSeged_,
        QStringList{"select d.kod from deviza d where d.id =", "(select bt.id_deviza from bizonylat_tomb bt",
                    "where bt.id = :BTID)"});
}

LedgerExport::~LedgerExport() = default;

QStringList LedgerExport::baseSql()
{
    return {"select bt.*, b.*, a.*", "from bizonylat_tetel bt", "left join bizonylat b on (b.id = bt.bizonylat_id)",
            "left join afa a on (a.id = bt.afa_id)", "where b.ceg_id = :CID and b.elo = 1 and bt.elo = 1"};
}

bool LedgerExport::open(const Selection& selection)
{
    qry_->close();
    qry_->setSql(baseSql());
    qry_->clearParams();
    qry_->setParam("CID", cegId_);
    conditionText_ = WhereOsszerak(*qry_, selection);
    QStringList sql = qry_->sql();
    sql << QStringLiteral("order by b.datum, b.BIZSZAM, bt.id");
    qry_->setSql(sql);
    currencies_.clear();
    qry_->open();
    return !qry_->eof();
}

QString LedgerExport::currencyOfPad(const db::Value& padId)
{
    const qint64 key = db::toInt(padId).value_or(-1);
    auto it = currencies_.constFind(key);
    if (it != currencies_.constEnd()) return *it;
    // The pad's currency cannot change under one export's reading, so each pad is asked
    // once rather than once per line.
    qrySeged_->close();
    qrySeged_->setParam("BTID", padId);
    qrySeged_->open();
    QString code = qrySeged_->eof() ? QString() : qrySeged_->asString("KOD").value_or(QString());
    qrySeged_->close();
    currencies_.insert(key, code);
    return code;
}

QByteArray LedgerExport::encodeLine(const QString& line)
{
    bool ascii = true;
    for (QChar c : line)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    QByteArray bytes;
    if (ascii) {
        bytes = line.toLatin1();
    } else {
        bytes = encoder_.encode(line);
        if (encoder_.hasError() || bytes.contains('\x1a')) {
            const common::Win1250Result r = common::toWin1250(line);
            throw ReportError(common::win1250ErrorText(r.badCharacter.value_or(QStringLiteral("?"))));
        }
    }
    bytes.append("\r\n", 2);
    return bytes;
}

qint64 LedgerExport::write(const QString& fileName, const QString& feladoKod)
{
    struct Closer {
        db::Query& q;
        ~Closer() { q.close(); }
    } closer{*qry_};

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("A fájl nem hozható létre: %1\n%2").arg(fileName, file.errorString()));

    db::Query& q = *qry_;
    const int iFokonyv = q.fieldIndex("JOGCIIM_FOKONYV");
    const int iJogcim = q.fieldIndex("JOGCIM_NEV");
    const int iSzamla = q.fieldIndex("SZAMLASZAM");
    const int iKtg = q.fieldIndex("KTGHELY");
    const int iBrutto = q.fieldIndex("BRUTTO");  // the item's: its columns come first
    const int iAfakod = q.fieldIndex("AFAKOD");
    const int iDatum = q.fieldIndex("DATUM");
    const int iIrany = q.fieldIndex("BIZONYLAT_IRANYA");
    const int iTomb = q.fieldIndex("ID_BIZONYLAT_TOMB");

    QByteArray buffer = encodeLine(ledgerHeaderLine());
    auto flush = [&] {
        if (file.write(buffer) != buffer.size())
            throw ReportError(QStringLiteral("A fájl nem írható: %1\n%2").arg(fileName, file.errorString()));
        buffer.clear();
    };
    auto text = [&](int i) { return db::toText(q.valueAt(i)).value_or(QString()); };

    qint64 count = 0;
    LedgerItem item;
    for (; !q.eof(); q.next()) {
        item.fokonyv = text(iFokonyv);
        item.jogcimNev = text(iJogcim);
        item.szamlaszam = text(iSzamla);
        item.ktghely = text(iKtg);
        item.brutto = db::toMoney(q.valueAt(iBrutto)).value_or(common::Money());
        item.afakod = text(iAfakod);
        item.datum = db::toDate(q.valueAt(iDatum)).value_or(QDate());
        item.irany = static_cast<int>(db::toInt(q.valueAt(iIrany)).value_or(0));
        item.devizaKod = currencyOfPad(q.valueAt(iTomb));
        buffer += encodeLine(ledgerRecordLine(item, feladoKod));
        ++count;
        if (buffer.size() >= (1 << 20)) flush();
    }
    flush();
    if (!file.commit())
        throw ReportError(QStringLiteral("A fájl nem írható: %1\n%2").arg(fileName, file.errorString()));
    return count;
}

qint64 exportLedger(db::Attachment& attachment, qint64 cegId, const Selection& selection, const QString& feladoKod,
                    const QString& fileName)
{
    LedgerExport e(attachment, cegId);
    if (!e.open(selection)) {
        e.QryFeladas().close();
        return 0;
    }
    return e.write(fileName, feladoKod);
}

}  // namespace reports
