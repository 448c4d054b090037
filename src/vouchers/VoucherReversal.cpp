#include "vouchers/VoucherReversal.h"

#include "common/HuFormat.h"
#include "common/Seams.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherVoid.h"

#include <vector>

namespace vouchers {

namespace {

const QString kIsReversalText = QStringLiteral("Sztornó bizonylat nem rontható és nem sztornózható.");

QString numberOf(db::Work& work, const db::Value& id)
{
    if (db::isNull(id)) return {};
    db::Query q(work, {"select BIZONYLATSZAM from BIZONYLAT where ID = :ID"});
    q.setParam("ID", id);
    q.open();
    return q.eof() ? QString() : q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
}

// The original's line as the reversal repeats it, amounts negated.
struct LineCopy {
    db::Value jogcimId, afaId;
    db::Value jogcimNev, fokonyv, szamlaszam, ktghely;  // as stored, empty ones empty
    db::Value brutto, netto, afa;
};

db::Value negated(const db::Value& v)
{
    const auto m = db::toMoney(v);
    return m ? db::Value(-*m) : db::Value{};
}

}  // namespace

bool isReversalLinked(const db::DataSet& h)
{
    if (!h.isActive()) return false;
    for (const char* f : {"SZTORNO_ID", "SZTORNOZOTT_ID"})
        if (h.fieldIndex(QString::fromLatin1(f)) >= 0 && !db::isNull(h.value(QString::fromLatin1(f)))) return true;
    return false;
}

StrictFacts strictFacts(db::Work& work, const db::Value& voucherId)
{
    StrictFacts f;
    db::Query q(work, {"select BIZONYLATSZAM, ELO, LEZART, RONTOTT, RONTAS_OKA, NYOMTATAS_SZAMA, SZTORNO_ID,",
                       "  SZTORNOZOTT_ID", "from BIZONYLAT where ID = :ID"});
    q.setParam("ID", voucherId);
    q.open();
    if (q.eof()) return f;
    f.live = q.asInt("ELO").value_or(1) == 1;
    f.closed = q.asInt("LEZART").value_or(0) == 1;
    f.isVoid = q.asInt("RONTOTT").value_or(0) == 1;
    f.prints = static_cast<int>(q.asInt("NYOMTATAS_SZAMA").value_or(0));
    f.number = q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
    f.voidReason = q.asString("RONTAS_OKA").value_or(QString());
    f.reversedBy = q.value("SZTORNO_ID");
    f.reverses = q.value("SZTORNOZOTT_ID");
    q.close();
    f.reversedByNumber = numberOf(work, f.reversedBy);
    f.reversesNumber = numberOf(work, f.reverses);
    return f;
}

StrictAction strictDeleteAction(const StrictFacts& f)
{
    if (!f.live) return kGoneText;
    if (f.isVoid) return QStringLiteral("A bizonylat már rontottként van megjelölve.");
    if (!db::isNull(f.reverses)) return kIsReversalText;
    if (!db::isNull(f.reversedBy))
        return QStringLiteral("A bizonylatot már sztornózta a(z) %1 bizonylat.").arg(f.reversedByNumber);
    // A paper that left the desk, or a closed period, is corrected, never taken back.
    if (f.closed || f.prints > 0) return ReverseIt{};
    return VoidIt{};
}

QString reversalText(const QString& originalNumber)
{
    return QStringLiteral("Sztornó a %1 sz. bizonylathoz").arg(originalNumber.trimmed());
}

QString reversalQuestion(const QString& number)
{
    return QStringLiteral("Sztornózza a(z) %1 bizonylatot?").arg(number.trimmed());
}

QStringList reversalExplanation()
{
    // Two short lines: the question box cuts a line that is wider than it.
    return {QStringLiteral("A sztornó bizonylat mai dátummal,"),
            QStringLiteral("ellentétes előjelű tételekkel készül.")};
}

QString strictStatusText(const StrictFacts& f)
{
    QStringList parts;
    if (f.isVoid) parts << QStringLiteral("RONTOTT: %1").arg(f.voidReason.trimmed());
    if (!db::isNull(f.reverses)) parts << reversalText(f.reversesNumber);
    if (!db::isNull(f.reversedBy)) parts << QStringLiteral("Sztornózta: %1").arg(f.reversedByNumber);
    if (f.prints > 0) parts << QStringLiteral("Nyomtatva: %1 alkalommal").arg(f.prints);
    return parts.join(QStringLiteral(" · "));
}

Reversal reverseVoucher(db::Attachment& att, const db::Value& originalId, qint64 userId, const QDate& today)
{
    // Read what the reversal repeats, and check that it may be made.
    db::Value partner, befizeto, cegId, netto, afa, deskId, currencyId, origPad;
    qint64 irany = 0;
    std::vector<LineCopy> lines;
    std::vector<db::Value> pads;  // candidates, the original's own pad first
    std::optional<QDate> closedThrough;
    QString originalNumber;
    {
        db::Work work(att);
        const StrictFacts f = strictFacts(work, originalId);
        const StrictAction action = strictDeleteAction(f);
        if (const QString* refusal = std::get_if<QString>(&action)) throw db::Error(*refusal);
        if (std::holds_alternative<VoidIt>(action))
            throw db::Error(
                QStringLiteral("Nyitott, ki nem nyomtatott bizonylat nem sztornózható: jelölje "
                               "rontottnak!"));
        originalNumber = f.number;
        db::Query q(work, {"select b.ID_PARTNER, b.ID_BEFIZETO, b.CEG_ID, b.NETTO, b.AFA, b.ID_BIZONYLAT_TOMB,",
                           "  t.PENZTAR_ID, t.ID_DEVIZA, t.BIZONYLAT_IRANYA, c.SZIGORU_SZAMADAS",
                           "from BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB",
                           "left join CEG c on c.ID = b.CEG_ID", "where b.ID = :ID"});
        q.setParam("ID", originalId);
        q.open();
        if (q.eof()) throw db::Error(QStringLiteral("A bizonylat tömbje nem található!"));
        if (q.asInt("SZIGORU_SZAMADAS").value_or(0) != 1)
            throw db::Error(QStringLiteral("A cég nem szigorú számadású: a bizonylat nem sztornózható."));
        partner = q.value("ID_PARTNER");
        befizeto = q.value("ID_BEFIZETO");
        cegId = q.value("CEG_ID");
        netto = negated(q.value("NETTO"));
        afa = negated(q.value("AFA"));
        origPad = q.value("ID_BIZONYLAT_TOMB");
        deskId = q.value("PENZTAR_ID");
        currencyId = q.value("ID_DEVIZA");
        irany = q.asInt("BIZONYLAT_IRANYA").value_or(1);
        q.close();

        db::Query l(work, {"select JOGCIM_ID, AFA_ID, JOGCIM_NEV, JOGCIIM_FOKONYV, SZAMLASZAM, KTGHELY, BRUTTO,",
                           "  NETTO, AFA", "from BIZONYLAT_TETEL where BIZONYLAT_ID = :ID and ELO = 1", "order by ID"});
        l.setParam("ID", originalId);
        for (l.open(); !l.eof(); l.next())
            lines.push_back({l.value("JOGCIM_ID"), l.value("AFA_ID"), l.value("JOGCIM_NEV"), l.value("JOGCIIM_FOKONYV"),
                             l.value("SZAMLASZAM"), l.value("KTGHELY"), negated(l.value("BRUTTO")),
                             negated(l.value("NETTO")), negated(l.value("AFA"))});
        l.close();

        // The pad: the original's own while it is live and takes today's date, otherwise
        // another live pad of the desk in the same direction and currency.
        db::Query p(work, {"select ID, UTOTAG from BIZONYLAT_TOMB",
                           "where PENZTAR_ID = :P and BIZONYLAT_IRANYA = :I and ID_DEVIZA = :D and ELO = 1",
                           "order by iif(ID = :T, 0, 1), ID"});
        p.setParam("P", deskId);
        p.setParam("I", irany);
        p.setParam("D", currencyId);
        p.setParam("T", origPad);
        std::vector<std::pair<db::Value, QString>> candidates;
        for (p.open(); !p.eof(); p.next())
            candidates.emplace_back(p.value("ID"), p.asString("UTOTAG").value_or(QString()));
        p.close();
        closedThrough = companyClosedThrough(work.attachment(), work.transaction(), db::toInt(cegId).value_or(0));
        QString firstRefusal;
        for (const auto& [padId, year] : candidates) {
            const auto refusal = headerDateRefusal({true, latestVoucherDate(work, padId), today, year, closedThrough});
            if (!refusal) {
                pads.push_back(padId);
                break;
            }
            if (firstRefusal.isEmpty()) firstRefusal = *refusal;
        }
        if (pads.empty())
            throw db::Error(QStringLiteral("A sztornó mai dátummal készülne, de a pénztárnak nincs olyan tömbje, "
                                           "amelybe rögzíthető.") +
                            (firstRefusal.isEmpty() ? QString() : u'\n' + firstRefusal));
    }

    // The new voucher through the one save path: numbered by its pad in the same unit
    // that writes its lines and both links.
    db::Transaction tr(att);
    db::DataSet h(att, tr), items(att, tr);
    configureHeader(h);
    selectOneVoucher(h, -1);
    h.append();
    h.setValue("ID_BIZONYLAT_TOMB", pads.front());
    h.setValue("LEZART", qint64(0));
    h.setValue("ELO", qint64(1));
    h.setValue("BIZONYLAT_IRANYA", irany);
    h.setValue("CEG_ID", cegId);
    h.setValue("ID_PARTNER", partner);
    h.setValue("ID_BEFIZETO", befizeto);
    h.setValue("NETTO", netto);
    h.setValue("AFA", afa);
    h.setValue("BRUTTO", common::Money());
    h.setValue("DATUM", QDateTime(today, QTime(0, 0)));
    const QDateTime now = common::now();
    h.setValue("FELVEVEDAT", now);
    h.setValue("UDATUM", now);
    h.setValue("PENZTAROS_ID", userId);
    h.setValue("UJUZER", userId);
    h.post();
    const db::Value newId = h.value("ID");

    configureItems(items);
    items.setParam("BID", newId);
    items.open();
    for (const LineCopy& c : lines) {
        items.append();
        items.setValue("BIZONYLAT_ID", newId);
        items.setValue("ELO", qint64(1));
        items.setValue("JOGCIM_ID", c.jogcimId);
        items.setValue("AFA_ID", c.afaId);
        items.setValue("JOGCIM_NEV", c.jogcimNev);
        items.setValue("JOGCIIM_FOKONYV", c.fokonyv);
        items.setValue("SZAMLASZAM", c.szamlaszam);
        items.setValue("KTGHELY", c.ktghely);
        items.setValue("BRUTTO", c.brutto);
        items.setValue("NETTO", c.netto);
        items.setValue("AFA", c.afa);
        items.setValue("UDATUM", now);
        items.setValue("UJUZER", userId);
        items.post();
    }

    saveVoucher(h, &items, [&](db::Work& work) {
        db::Query link(work, {"update BIZONYLAT set SZTORNOZOTT_ID = :ORIG where ID = :NEW"});
        link.setParam("ORIG", originalId);
        link.setParam("NEW", newId);
        link.execute();
        link.close();
        // The original's mark, only while nobody reversed or voided it meanwhile: the
        // reversal and its number go back with the unit otherwise.
        db::Query mark(work, {"update BIZONYLAT set SZTORNO_ID = :NEW, UJUZER = :U, UDATUM = :MOST",
                              "where ID = :ORIG and ELO = 1 and SZTORNO_ID is null and SZTORNOZOTT_ID is null",
                              "  and coalesce(RONTOTT, 0) = 0"});
        mark.setParam("NEW", newId);
        mark.setParam("U", userId);
        mark.setParam("MOST", now);
        mark.setParam("ORIG", originalId);
        mark.execute();
        if (mark.rowsAffected() != 1)
            throw db::Error(QStringLiteral("A(z) %1 bizonylatot időközben már sztornózták vagy rontottnak jelölték.")
                                .arg(originalNumber));
        mark.close();
    });
    return Reversal{newId, h.text("BIZONYLATSZAM").trimmed(), pads.front()};
}

int countPrint(db::Attachment& att, const db::Value& voucherId, qint64 userId)
{
    db::Work work(att);
    db::Query q(work, {"update BIZONYLAT set NYOMTATAS_SZAMA = coalesce(NYOMTATAS_SZAMA, 0) + 1,",
                       "  UJUZER = :U, UDATUM = :MOST", "where ID = :ID and ELO = 1", "returning NYOMTATAS_SZAMA"});
    q.setParam("U", userId);
    q.setParam("MOST", common::now());
    q.setParam("ID", voucherId);
    q.execute();
    const auto n = q.asInt("NYOMTATAS_SZAMA");
    q.close();
    if (!n) throw db::Error(kGoneText);
    work.commit();
    return static_cast<int>(*n);
}

QString copyMarkText(int ordinal)
{
    return ordinal > 1 ? QStringLiteral("MÁSOLAT – %1. példány").arg(ordinal) : QString();
}

}  // namespace vouchers
