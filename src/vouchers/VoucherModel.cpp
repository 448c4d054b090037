#include "vouchers/VoucherModel.h"

#include "common/HuFormat.h"
#include "common/Seams.h"
#include "common/Win1250.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Work.h"
#include "vouchers/VoucherReversal.h"
#include "vouchers/VoucherRules.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherVoid.h"

#include <QRegularExpression>

namespace vouchers {

void configureDesks(db::DataSet& desks, qint64 cegId)
{
    desks.setSql({"select * from PENZTAR", "where ceg_id = :CEG", "and elo = 1"});
    desks.setParam("CEG", cegId);
}

void configurePads(db::DataSet& pads)
{
    pads.setSql({"select b.*,", "(select kod from deviza d where d.id = b.ID_DEVIZA) as devizakod,",
                 "(select nev from deviza d where d.id = b.ID_DEVIZA) as devizanev", "from BIZONYLAT_TOMB b",
                 "where b.PENZTAR_ID = :PENZTAR", "and b.BIZONYLAT_IRANYA = :IRANY"});
}

void selectPads(db::DataSet& pads, const db::Value& deskId, int irany)
{
    pads.close();
    pads.setParam("PENZTAR", deskId);
    pads.setParam("IRANY", qint64(irany));
    pads.open();
}

void configurePartners(db::DataSet& partners)
{
    partners.setSql({"select p.*,", "(select v.irsz || ' ' || v.nev from varos v where v.id = p.id_varos) as calcvaros",
                     " from PARTNER p", "where elo = 1", "order by nev"});
}

void configureTitles(db::DataSet& titles, qint64 cegId)
{
    titles.setSql({"select * from JOGCIM", "where elo = 1", "and ID_CEG = :CEG", "order by nev"});
    titles.setParam("CEG", cegId);
}

void configureRates(db::DataSet& rates) { rates.setSql({"select * from AFA", "where elo = 1"}); }

void selectPadVouchers(db::DataSet& header, const db::Value& padId)
{
    header.close();
    configureHeader(header);
    header.setParam("TOMB", padId);
    header.open();
}

void selectOneVoucher(db::DataSet& header, qint64 voucherId)
{
    header.close();
    header.setSql({"select * from BIZONYLAT", "where ID = :ID"});
    header.setParam("ID", voucherId);
    header.open();
}

std::optional<QDate> latestVoucherDate(db::Work& work, const db::Value& padId)
{
    db::Query max(
        work, {"select max(b.datum) as datum from bizonylat b", "where b.elo = 1", "and b.ID_BIZONYLAT_TOMB = :BTID"});
    max.setParam("BTID", padId);
    max.open();
    const auto latest = max.asDateTime("DATUM");
    return latest ? std::optional<QDate>(latest->date()) : std::nullopt;
}

void startVoucher(db::DataSet& header, const db::DataSet& pad, qint64 userId, const std::optional<QDate>& latest)
{
    header.setValue("ID_BIZONYLAT_TOMB", pad.value("ID"));
    header.setValue("LEZART", qint64(0));
    header.setValue("FELVEVEDAT", common::now());
    header.setValue("PENZTAROS_ID", userId);
    header.setValue("ELO", qint64(1));
    header.setValue("BIZONYLAT_IRANYA", pad.value("BIZONYLAT_IRANYA"));
    header.setValue("BRUTTO", common::Money());
    // Today, as the cashier records the day's cash; the pad's latest voucher date only
    // when it is later (a voucher may not be dated before it). The day only: a date
    // written with a time of day by another program must not carry that time along.
    const QDate today = common::now().date();
    const QDate day = latest && *latest > today ? *latest : today;
    header.setValue("DATUM", QDateTime(day, QTime(0, 0)));
}

void startLine(db::DataSet& line, const db::DataSet& header, const db::DataSet& pad)
{
    line.setValue("BIZONYLAT_ID", header.value("ID"));
    line.setValue("ELO", qint64(1));
    if (!db::isNull(pad.value("ID_AFA"))) line.setValue("AFA_ID", pad.value("ID_AFA"));
}

std::optional<QString> headerDateRefusal(const HeaderDates& d)
{
    if (d.isNew && d.latest && (!d.datum || *d.latest > *d.datum))
        return QStringLiteral("Van már későbbi dátum a bizonylatok között! Utolsó dátum: ") +
               common::shortDate(*d.latest);
    bool yearOk = false;
    const int year = d.padYear.trimmed().toInt(&yearOk);
    if (!d.datum || !yearOk || d.datum->year() != year)
        return QStringLiteral("Ebbe a tömbe csak ") + d.padYear + QStringLiteral(" évi bizonylatokat rögzíthet!");
    // A closing makes the vouchers up to its date final: nothing may be dated into the
    // closed period afterwards, or the closed totals would change under it.
    if (d.closedThrough && *d.datum <= *d.closedThrough) return closedPeriodText(*d.closedThrough);
    return std::nullopt;
}

std::optional<LineRefusal> lineRefusal(const LineInput& line)
{
    if (line.title.isEmpty())
        return LineRefusal{QStringLiteral("Nem adott meg jogcímet!"), QStringLiteral("JOGCIM_NEV")};
    // Text the database's code page cannot hold is named before anything is written
    // (a new title is not added either).
    const std::pair<const QString*, const char*> texts[] = {{&line.title, "JOGCIM_NEV"},
                                                            {&line.invoice, "SZAMLASZAM"},
                                                            {&line.ledger, "JOGCIIM_FOKONYV"},
                                                            {&line.costCentre, "KTGHELY"}};
    for (const auto& [text, field] : texts)
        if (const auto bad = common::toWin1250(*text).badCharacter)
            return LineRefusal{common::win1250ErrorText(*bad), QString::fromLatin1(field)};
    const common::Money amount = line.amount.value_or(common::Money());
    if (amount.isZero()) return LineRefusal{QStringLiteral("Az összeg nem lehet nulla!"), QStringLiteral("BRUTTO")};
    if (!bruttoInRange(amount))
        return LineRefusal{QStringLiteral("Az összeg csak -4 és 9 999 999 999 között lehet!"),
                           QStringLiteral("BRUTTO")};
    // The ledger export books every line on its account: a line without one would be
    // lost to the books there.
    if (line.ledger.trimmed().isEmpty())
        return LineRefusal{QStringLiteral("A tételnek nincs főkönyvi száma, így nem kerülhet a főkönyvi feladásba. "
                                          "Kérem adja meg a főkönyvi számot!"),
                           QStringLiteral("JOGCIIM_FOKONYV")};
    return std::nullopt;
}

LineInput lineInput(const db::DataSet& line)
{
    return {line.text("JOGCIM_NEV"), line.text("SZAMLASZAM"), line.text("JOGCIIM_FOKONYV"), line.text("KTGHELY"),
            line.asMoney("BRUTTO")};
}

bool isNewTitle(const db::DataSet& titles, const QString& title)
{
    const int nev = titles.fieldIndex("NEV");
    for (int r = 0; r < titles.recordCount(); ++r)
        if (db::displayText(titles.valueAt(r, nev)) == title) return false;
    return true;
}

std::optional<int> ratePercent(db::DataSet& rates, const db::Value& rateId)
{
    if (db::isNull(rateId)) return std::nullopt;
    // The line's own rate, never whichever row the rate list happens to stand on.
    const int idField = rates.fieldIndex("ID"), pctField = rates.fieldIndex("AFASZ");
    for (int r = 0; r < rates.recordCount(); ++r)
        if (db::displayText(rates.valueAt(r, idField)) == db::displayText(rateId)) {
            const auto p = db::toInt(rates.valueAt(r, pctField));
            return p ? std::optional<int>(static_cast<int>(*p)) : std::nullopt;
        }
    db::Work work(rates.attachment());
    db::Query q(work, {"select AFASZ from AFA where ID = :ID"});
    q.setParam("ID", rateId);
    q.open();
    if (q.eof()) return std::nullopt;
    const auto p = q.asInt("AFASZ");
    return p ? std::optional<int>(static_cast<int>(*p)) : std::nullopt;
}

void rereadVoucherRow(db::DataSet& header)
{
    if (!header.isActive() || header.isEmpty() || db::isNull(header.value("ID"))) return;
    db::Work work(header.attachment());
    db::Query q(work, {"select * from BIZONYLAT where ID = :ID"});
    q.setParam("ID", header.value("ID"));
    q.open();
    if (q.eof()) return;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (header.fieldIndex(q.field(i).name) >= 0) header.setFieldDirect(q.field(i).name, q.valueAt(i));
}

std::optional<VoucherPlace> voucherPlace(db::Work& work, const db::Value& voucherId)
{
    db::Query q(work, {"select t.ID, t.PENZTAR_ID from BIZONYLAT b",
                       "join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB", "where b.ID = :ID"});
    q.setParam("ID", voucherId);
    q.open();
    if (q.eof()) return std::nullopt;
    return VoucherPlace{q.value("ID"), q.value("PENZTAR_ID")};
}

VoucherState headerState(db::Attachment& att, const db::DataSet& h)
{
    if (h.asInt("LEZART").value_or(0) == 1) return VoucherState::Closed;
    if (isVoid(h)) return VoucherState::Void;
    if (isReversalLinked(h)) return VoucherState::Reversed;
    if (h.currentChange() == db::DataSet::RowChange::Inserted || h.state() == db::DataSet::State::Insert ||
        db::isNull(h.value("ID")))
        return VoucherState::Open;
    return voucherState(att, h.value("ID"));
}

VoucherPrintData voucherPrintData(db::Work& work, db::DataSet& header, qint64 cegId, int irany)
{
    const db::Value voucherId = header.value("ID");
    VoucherPrintData v;
    v.irany = irany;
    db::Value padId, partnerId;
    {
        db::Query q(work,
                    {"select b.BIZONYLATSZAM, b.DATUM, b.BRUTTO, b.ELO, b.LEZART, b.RONTOTT, b.ID_BIZONYLAT_TOMB,",
                     "  b.ID_PARTNER, b.NYOMTATAS_SZAMA, b.SZTORNO_ID, b.SZTORNOZOTT_ID,",
                     "  (select o.BIZONYLATSZAM from BIZONYLAT o where o.ID = b.SZTORNOZOTT_ID) as EREDETI,",
                     "  (select c.SZIGORU_SZAMADAS from CEG c where c.ID = b.CEG_ID) as SZIGORU",
                     "from BIZONYLAT b where b.ID = :ID"});
        q.setParam("ID", voucherId);
        q.open();
        if (q.eof() || q.asInt("ELO").value_or(1) == 0) throw db::Error(kGoneText);
        v.number = q.asString("BIZONYLATSZAM").value_or(QString());
        if (auto d = q.asDateTime("DATUM")) v.date = d->date();
        v.total = q.asMoney("BRUTTO").value_or(common::Money());
        v.isVoid = q.asInt("RONTOTT").value_or(0) == 1;
        v.strict = q.asInt("SZIGORU").value_or(0) == 1;
        v.prints = static_cast<int>(q.asInt("NYOMTATAS_SZAMA").value_or(0));
        v.reversesNumber = q.asString("EREDETI").value_or(QString()).trimmed();
        padId = q.value("ID_BIZONYLAT_TOMB");
        partnerId = q.value("ID_PARTNER");
        for (const char* f : {"BIZONYLATSZAM", "DATUM", "BRUTTO", "LEZART", "RONTOTT", "NYOMTATAS_SZAMA", "SZTORNO_ID",
                              "SZTORNOZOTT_ID"})
            header.setFieldDirect(QString::fromLatin1(f), q.value(QString::fromLatin1(f)));
    }
    {
        db::Query q(work, {"select c.NEV, c.UTCA, c.ADOSZAM,",
                           "(select trim(coalesce(v.IRSZ, '') || ' ' || v.NEV) from VAROS v where v.ID = c.VAROS_ID)",
                           "as VAROS from CEG c where c.ID = :ID"});
        q.setParam("ID", cegId);
        q.open();
        if (!q.eof()) {
            v.companyName = q.asString("NEV").value_or(QString());
            QStringList address;
            for (const char* f : {"VAROS", "UTCA"})
                if (const QString t = q.asString(QString::fromLatin1(f)).value_or(QString()).trimmed(); !t.isEmpty())
                    address << t;
            v.companyAddress = address.join(QStringLiteral(", "));
            // A masked field left empty keeps its hyphens: only digits make a tax number.
            const QString tax = q.asString("ADOSZAM").value_or(QString()).trimmed();
            if (tax.contains(QRegularExpression(QStringLiteral("\\d")))) v.companyTaxNumber = tax;
        }
    }
    // The desk and the currency of the voucher's own pad, whatever pad the window shows.
    {
        db::Query q(work, {"select p.NEV as PENZTAR, d.KOD as DEVIZAKOD, d.NEV as DEVIZANEV", "from BIZONYLAT_TOMB b",
                           "left join PENZTAR p on p.ID = b.PENZTAR_ID", "left join DEVIZA d on d.ID = b.ID_DEVIZA",
                           "where b.ID = :ID"});
        q.setParam("ID", padId);
        q.open();
        if (!q.eof()) {
            v.deskName = q.asString("PENZTAR").value_or(QString());
            v.currencyCode = q.asString("DEVIZAKOD").value_or(QString());
            v.currencyName = q.asString("DEVIZANEV").value_or(QString());
        }
    }
    // A live partner only, as the partner field lists them.
    if (!db::isNull(partnerId)) {
        db::Query q(work, {"select p.NEV, p.UTCA,",
                           "(select v.irsz || ' ' || v.nev from varos v where v.id = p.id_varos) as CALCVAROS",
                           "from PARTNER p where p.ID = :ID and p.elo = 1"});
        q.setParam("ID", partnerId);
        q.open();
        if (!q.eof()) {
            v.partnerName = db::displayText(q.value("NEV"));
            v.partnerCity = db::displayText(q.value("CALCVAROS"));
            v.partnerStreet = db::displayText(q.value("UTCA"));
        }
    }
    return v;
}

}  // namespace vouchers
