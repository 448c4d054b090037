#include "vouchers/VoucherStore.h"

#include "common/HuFormat.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherRules.h"
#include "vouchers/VoucherVoid.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <utility>

namespace vouchers {

const QString kClosedText = QStringLiteral("A bizonylat le van zárva nem javítható!");
const QString kClosedDeleteText = QStringLiteral("A bizonylat már le van zárva nem törölhető!");

const QString kGoneText = QStringLiteral("A bizonylat már törölve van.");
const QString kReversedText = QStringLiteral("Sztornózott vagy sztornó bizonylat nem javítható!");
const QString kPrintedText =
    QStringLiteral("A bizonylatot már kinyomtatták, szigorú számadás mellett nem javítható: csak sztornózható (F8).");

namespace {
const QString kBusyText = QStringLiteral(
    "Egy másik munkaállomás éppen ebbe a bizonylattömbbe rögzít. A bizonylat nem lett "
    "elmentve, kérem próbálja újra!");

// The columns voucherState reads, the company's strictness with them.
const QStringList kStateSql = {"select b.LEZART, b.ELO, b.RONTOTT, b.SZTORNO_ID, b.SZTORNOZOTT_ID, b.NYOMTATAS_SZAMA,",
                               "  (select c.SZIGORU_SZAMADAS from CEG c where c.ID = b.CEG_ID) as SZIGORU",
                               "from BIZONYLAT b where b.ID = :ID"};

VoucherState stateOfRow(db::Query& q)
{
    if (q.eof() || q.asInt("ELO").value_or(1) == 0) return VoucherState::Gone;
    if (q.asInt("LEZART").value_or(0) == 1) return VoucherState::Closed;
    if (q.asInt("RONTOTT").value_or(0) == 1) return VoucherState::Void;
    if (!q.isNull("SZTORNO_ID") || !q.isNull("SZTORNOZOTT_ID")) return VoucherState::Reversed;
    if (q.asInt("SZIGORU").value_or(0) == 1 && q.asInt("NYOMTATAS_SZAMA").value_or(0) > 0) return VoucherState::Printed;
    return VoucherState::Open;
}

// Refuses a voucher that is closed, void, printed under strict accountability or no
// longer live, reading inside `work`.
void checkOpen(db::Work& work, const db::Value& id)
{
    db::Query q(work, kStateSql);
    q.setParam("ID", id);
    q.open();
    switch (stateOfRow(q)) {
        case VoucherState::Open:
            return;
        case VoucherState::Gone:
            throw db::Error(kGoneText);
        case VoucherState::Closed:
            throw db::Error(kClosedText);
        case VoucherState::Void:
            throw db::Error(kVoidText);
        case VoucherState::Reversed:
            throw db::Error(kReversedText);
        case VoucherState::Printed:
            throw db::Error(kPrintedText);
    }
}

// Refuses a header dated on or before its company's closing day, reading inside `work`.
// The company is the one the header was stamped with; a header without one belongs to
// its pad's company.
void checkNotInClosedPeriod(db::DataSet& h, db::Work& work)
{
    const auto datum = h.asDateTime("DATUM");
    if (!datum) return;
    std::optional<qint64> ceg = h.asInt("CEG_ID");
    if (!ceg) {
        // The pad's company from its row of desks, not from the pad's row: that one is
        // busy with the numbering of every workstation.
        db::Query q(work, {"select CEG_ID from BIZONYLAT_TOMB_PENZTAR where ID_BIZONYLAT_TOMB = :ID"});
        q.setParam("ID", h.value("ID_BIZONYLAT_TOMB"));
        q.open();
        if (!q.eof()) ceg = q.asInt("CEG_ID");
    }
    if (!ceg) return;
    if (auto closed = companyClosedThrough(work.attachment(), work.transaction(), *ceg);
        closed && datum->date() <= *closed)
        throw db::Error(closedPeriodText(*closed));
}
}  // namespace

// Runs `body` in a unit of work of its own, committing at the end; a lock held by another
// workstation is retried, each time in a fresh unit, with a short random back-off for
// about two seconds. Every failure rolls the unit back.
template <class Body>
auto withLockRetry(db::Attachment& att, Body body) -> decltype(body(std::declval<db::Work&>()))
{
    QElapsedTimer waited;
    waited.start();
    int pause = 10;
    for (;;) {
        try {
            db::Work work(att);
            auto result = body(work);
            work.commit();
            return result;
        } catch (const db::Error& e) {
            if (!e.isLockConflict()) throw;
            if (waited.elapsed() > 2000) throw db::Error(kBusyText, e.gdsCodes());
            QThread::msleep(static_cast<unsigned long>(pause + QRandomGenerator::global()->bounded(pause)));
            pause = std::min(pause * 2, 160);
        }
    }
}

void configureHeader(db::DataSet& h)
{
    // The window shows a pad's latest voucher (and those the search hands over, one at a
    // time): the latest few hundred are read, in number order, through the pad's
    // descending number index, never the pad's whole history.
    h.setSql({"select * from (select first 200 * from BIZONYLAT",
              "  where ID_BIZONYLAT_TOMB = :TOMB and elo = 1 order by BIZSZAM desc)", "order by BIZSZAM"});
    h.setGenerator("GEN_BIZONYLAT", "ID");
    auto& u = h.updateSql();
    u.insertSql = {"insert into BIZONYLAT",
                   "  (AFA, BIZONYLATSZAM, BIZSZAM, BRUTTO, DATUM, ELO, ID, ID_BEFIZETO, ID_BIZONYLAT_TOMB,",
                   "   CEG_ID, ID_PARTNER, LEZART, NETTO, NYOMTATVA, PENZTAROS_ID, UDATUM, UJUZER, FELVEVEDAT,",
                   "   BIZONYLAT_IRANYA)",
                   "values",
                   "  (:AFA, :BIZONYLATSZAM, :BIZSZAM, :BRUTTO, :DATUM, :ELO, :ID, :ID_BEFIZETO, :ID_BIZONYLAT_TOMB,",
                   "   :CEG_ID, :ID_PARTNER, :LEZART, :NETTO, :NYOMTATVA, :PENZTAROS_ID, :UDATUM, :UJUZER,",
                   "   :FELVEVEDAT, :BIZONYLAT_IRANYA)"};
    // Only what the window edits: the number, the total and the closed flag belong to
    // the numbering, the item lines and the closing, and a copy loaded earlier must not
    // overwrite them. A closed, void or deleted voucher is never written.
    u.modifySql = {"update BIZONYLAT",
                   "set",
                   "  ID_PARTNER = :ID_PARTNER, DATUM = :DATUM, UDATUM = :UDATUM, UJUZER = :UJUZER,",
                   "  CEG_ID = :CEG_ID",
                   "where",
                   "  ID = :OLD_ID and LEZART = 0 and ELO = 1 and coalesce(RONTOTT, 0) = 0",
                   "  and SZTORNO_ID is null and SZTORNOZOTT_ID is null"};
    u.modifyMissText = kClosedText;
    u.refreshSql = {"select * from BIZONYLAT", "where ID = :ID"};
}

void configureItems(db::DataSet& items)
{
    items.setSql({"select * from BIZONYLAT_TETEL", "where elo = 1 and BIZONYLAT_ID = :BID"});
    items.setGenerator("GEN_BIZONYLAT_TETEL", "ID");
    auto& u = items.updateSql();
    u.insertSql = {"insert into BIZONYLAT_TETEL",
                   "  (AFA, AFA_ID, BIZONYLAT_ID, BRUTTO, ELO, ID, JOGCIIM_FOKONYV, JOGCIM_ID, JOGCIM_NEV, NETTO,",
                   "   UDATUM, UJUZER, SZAMLASZAM, KTGHELY)",
                   "values",
                   "  (:AFA, :AFA_ID, :BIZONYLAT_ID, :BRUTTO, :ELO, :ID, :JOGCIIM_FOKONYV, :JOGCIM_ID, :JOGCIM_NEV,",
                   "   :NETTO, :UDATUM, :UJUZER, :SZAMLASZAM, :KTGHELY)"};
    u.modifySql = {"update BIZONYLAT_TETEL",
                   "set",
                   "  AFA = :AFA, AFA_ID = :AFA_ID, BIZONYLAT_ID = :BIZONYLAT_ID, BRUTTO = :BRUTTO, ELO = :ELO,",
                   "  ID = :ID, JOGCIIM_FOKONYV = :JOGCIIM_FOKONYV, JOGCIM_ID = :JOGCIM_ID, JOGCIM_NEV = :JOGCIM_NEV,",
                   "  NETTO = :NETTO, UDATUM = :UDATUM, UJUZER = :UJUZER, SZAMLASZAM = :SZAMLASZAM, KTGHELY = :KTGHELY",
                   "where",
                   "  ID = :OLD_ID"};
    u.deleteSql = {"update BIZONYLAT_TETEL", "set", "  ELO = 0", "where", "  ID = :OLD_ID"};
}

namespace {
// Gives a new header its pad's next serial and number inside `work`.
void takeNumber(db::Work& work, db::DataSet& h)
{
    db::Query take(work, {"update BIZONYLAT_TOMB set SORSZAM = coalesce(SORSZAM, 0) + 1, UTOLSOKIADAS = :MOST",
                          "where ID = :ID", "returning SORSZAM, ELOTAG, UTOTAG"});
    take.setParam("MOST", common::now());
    take.setParam("ID", h.value("ID_BIZONYLAT_TOMB"));
    take.execute();
    const auto serial = take.asInt("SORSZAM");
    if (!serial) throw db::Error(QStringLiteral("A bizonylat tömbje nem található!"));
    const QString number = voucherNumber(take.asString("ELOTAG").value_or(QString()), *serial,
                                         take.asString("UTOTAG").value_or(QString()));
    take.close();
    h.setFieldDirect("BIZSZAM", *serial);
    h.setFieldDirect("BIZONYLATSZAM", number);
}

// Makes the voucher's total the sum of its stored live lines, inside `work`; a voucher
// closed, voided or deleted meanwhile refuses (and takes the lines back with the unit).
common::Money recomputeTotal(db::Work& work, const db::Value& voucherId)
{
    db::Query sum(work, {"update BIZONYLAT set BRUTTO =", "  (select coalesce(sum(t.BRUTTO), 0) from BIZONYLAT_TETEL t",
                         "   where t.ELO = 1 and t.BIZONYLAT_ID = :ID)",
                         "where ID = :ID and LEZART = 0 and ELO = 1 and coalesce(RONTOTT, 0) = 0",
                         "  and SZTORNO_ID is null and SZTORNOZOTT_ID is null", "returning BRUTTO"});
    sum.setParam("ID", voucherId);
    sum.execute();
    if (sum.isNull("BRUTTO")) throw db::Error(kClosedText);
    const common::Money total = *sum.asMoney("BRUTTO");
    sum.close();
    return total;
}

// A company that refuses a negative cash desk (CEG.NEGATIV_TILTAS = 1): after the unit's
// own changes, the desk's balance at the end of the voucher's day and of every later day
// must not be below zero. The desk's row is locked first, so that two workstations
// spending from one desk at the same moment are checked one after the other: the second
// sees the first's voucher, or fails on the lock and is told to try again.
void checkNoNegativeBalance(db::Work& work, const db::Value& voucherId, std::optional<QDate> earlier)
{
    db::Query v(work, {"select b.DATUM, p.PENZTAR_ID, d.NEV, coalesce(c.NEGATIV_TILTAS, 0) as TILT", "from BIZONYLAT b",
                       "join BIZONYLAT_TOMB_PENZTAR p on p.ID_BIZONYLAT_TOMB = b.ID_BIZONYLAT_TOMB",
                       "join PENZTAR d on d.ID = p.PENZTAR_ID", "join CEG c on c.ID = p.CEG_ID", "where b.ID = :ID"});
    v.setParam("ID", voucherId);
    v.open();
    if (v.eof() || v.asInt("TILT").value_or(0) != 1) return;
    const db::Value desk = v.value("PENZTAR_ID");
    const QString deskName = v.asString("NEV").value_or(QString()).trimmed();
    QDate from = v.asDateTime("DATUM").value_or(QDateTime()).date();
    v.close();
    if (earlier && earlier->isValid() && (!from.isValid() || *earlier < from)) from = *earlier;
    if (!from.isValid()) return;

    db::Query lock(work, {"select ID from PENZTAR where ID = :P with lock"});
    lock.setParam("P", desk);
    lock.open();
    lock.close();

    // The balance can be lowest only at the end of the first day or of a later day whose
    // movements take more than they bring.
    std::vector<QDate> days{from};
    db::Query m(work, {"select NAP from PENZTAR_MOZGAS where ID_PENZTAR = :P and NAP > :D",
                       "group by NAP having sum(OSSZEG) < 0 order by NAP"});
    m.setParam("P", desk);
    m.setParam("D", from);
    for (m.open(); !m.eof(); m.next())
        if (auto d = db::toDate(m.valueAt(0))) days.push_back(*d);
    m.close();
    db::Query b(work, {"select * from proc_getnyito(:DATUM, :P)"});
    for (const QDate& day : days) {
        b.setParam("DATUM", QDateTime(day.addDays(1), QTime(0, 0)));
        b.setParam("P", desk);
        b.open();
        const common::Money balance = db::toMoney(b.valueAt(0)).value_or(common::Money());
        b.close();
        if (balance.isNegative())
            throw db::Error(QStringLiteral("A pénztár nem mehet negatívba: a(z) „%1” pénztár egyenlege %2 napján "
                                           "%3 lenne. A bizonylat nem került mentésre.")
                                .arg(deskName, common::shortDate(day), balance.toString()));
    }
}

// One attempt at storing what `h` (may be null) and `lines` (may be null) hold pending,
// for the voucher `voucherId`, in one unit of work.
std::optional<common::Money> storeOnce(db::Attachment& att, db::DataSet* h, db::DataSet* lines,
                                       const db::Value& voucherId, const UnitStep& alsoInUnit = {})
{
    const bool header = h && h->updatesPending();
    const bool items = lines != nullptr;
    const bool numbering =
        header && h->currentChange() == db::DataSet::RowChange::Inserted && db::isNull(h->value("BIZSZAM"));
    std::optional<common::Money> total;
    // A voucher taking its pad's next number queues behind the other workstations
    // numbering in the pad, and a save in a company that refuses a negative desk behind
    // the others spending from that desk: the unit waits for the lock and goes on the
    // moment the holder commits, where a sleep between attempts would keep it idle.
    db::Work work(att, db::Transaction::Profile::ReadCommittedWait);
    if (header) {
        if (h->currentChange() == db::DataSet::RowChange::Modified) checkOpen(work, voucherId);
        checkNotInClosedPeriod(*h, work);
        if (numbering) takeNumber(work, *h);
        h->applyUpdates(work);
    }
    if (items) {
        checkOpen(work, voucherId);
        lines->applyUpdates(work);
        total = recomputeTotal(work, voucherId);
    }
    if (header || items) {
        // A voucher moved to a later day leaves its old day's balance lower: checked from
        // the earlier of the two days.
        std::optional<QDate> earlier;
        if (header && h->currentChange() == db::DataSet::RowChange::Modified)
            if (auto old = db::toDateTime(h->oldValue("DATUM"))) earlier = old->date();
        checkNoNegativeBalance(work, voucherId, earlier);
    }
    if (alsoInUnit) alsoInUnit(work);
    work.commit();
    if (header) h->commitUpdates();
    if (items) lines->commitUpdates();
    return total;
}

// storeOnce, tried again while another workstation's lock is in the way (the pad's
// counter, the desk's balance lock) for about two seconds; every attempt left nothing and
// the changes are still pending. A new voucher's number is cleared after a failed attempt:
// the counter was rolled back with it, so the number is given again and numbers stay
// gapless. No pause between attempts: an attempt already waited (up to a second) for the
// holder, which has committed by now or holds the lock still.
std::optional<common::Money> storeRetrying(db::Attachment& att, db::DataSet* h, db::DataSet* lines, const db::Value& id,
                                           const UnitStep& alsoInUnit = {})
{
    const bool numbering = h && h->updatesPending() && h->currentChange() == db::DataSet::RowChange::Inserted &&
                           db::isNull(h->value("BIZSZAM"));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            return storeOnce(att, h, lines, id, alsoInUnit);
        } catch (const db::Error& e) {
            if (numbering) {
                h->setFieldDirect("BIZSZAM", db::Value{});
                h->setFieldDirect("BIZONYLATSZAM", db::Value{});
            }
            if (!e.isLockConflict()) throw;
            if (e.isLockTimeout() || waited.elapsed() > 2000) throw db::Error(kBusyText, e.gdsCodes());
        }
    }
}
}  // namespace

std::optional<common::Money> saveVoucher(db::DataSet& h, db::DataSet* lines, const UnitStep& alsoInUnit)
{
    // Lines are written (and the total recomputed) only when they hold a change.
    db::DataSet* items = lines && (lines->updatesPending() || lines->isEditing()) ? lines : nullptr;
    const std::optional<common::Money> total = storeRetrying(h.attachment(), &h, items, h.value("ID"), alsoInUnit);
    if (total) h.setFieldDirect("BRUTTO", *total);
    return total;
}

void saveHeader(db::DataSet& h) { saveVoucher(h, nullptr); }

common::Money saveItems(db::DataSet& items, const db::Value& voucherId)
{
    // The check, the lines and the total in one unit: nothing of it is durable before
    // commit(), and a voucher closed after the check is caught by the total's own
    // LEZART = 0, which then takes the lines back with it.
    return storeRetrying(items.attachment(), nullptr, &items, voucherId).value_or(common::Money());
}

QStringList emptyNumberedVouchers(db::Attachment& att, const db::Value& padId)
{
    db::Transaction tr(att);
    db::Query q(att, tr,
                {"select b.BIZONYLATSZAM from BIZONYLAT b", "where b.ID_BIZONYLAT_TOMB = :PAD and b.ELO = 1",
                 "and b.BIZSZAM is not null and coalesce(b.BRUTTO, 0) = 0",
                 "and not exists (select 1 from BIZONYLAT_TETEL t where t.BIZONYLAT_ID = b.ID and t.ELO = 1)",
                 "order by b.BIZSZAM"});
    q.setParam("PAD", padId);
    QStringList numbers;
    for (q.open(); !q.eof(); q.next()) numbers << q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
    return numbers;
}

QString emptyVouchersText(const QStringList& numbers)
{
    // A long list is cut: the first few tell the cashier where to look.
    QStringList shown = numbers.mid(0, 10);
    if (numbers.size() > shown.size()) shown << QStringLiteral("… (összesen %1)").arg(numbers.size());
    return QStringLiteral("A tömbben tétel nélküli, 0 összegű bizonylat van: %1. Egészítse ki vagy törölje!")
        .arg(shown.join(QStringLiteral(", ")));
}

VoucherState voucherState(db::Attachment& att, const db::Value& voucherId)
{
    db::Transaction tr(att);
    db::Query q(att, tr, kStateSql);
    q.setParam("ID", voucherId);
    q.open();
    return stateOfRow(q);
}

bool isClosedInDatabase(db::Attachment& att, const db::Value& voucherId)
{
    return voucherState(att, voucherId) != VoucherState::Open;
}

std::optional<QDate> companyClosedThrough(db::Attachment& att, db::Transaction& tr, qint64 cegId)
{
    db::Query q(att, tr, {"select max(LEZARVA_NAP) from ZARAS where CEG_ID = :CEG"});
    q.setParam("CEG", cegId);
    q.open();
    const std::optional<QDate> day = db::toDate(q.valueAt(0));
    q.close();
    return day;
}

QString closedPeriodText(const QDate& closedThrough)
{
    return QStringLiteral("A könyvek %1-ig le vannak zárva, erre a napra vagy korábbra nem rögzíthet bizonylatot!")
        .arg(common::shortDate(closedThrough));
}

common::Money balanceThroughDay(db::Attachment& att, const QDate& day, const db::Value& padId)
{
    db::Transaction tr(att);
    db::Query q(att, tr,
                {"select * from proc_getnyito(:DATUM,",
                 "  (select PENZTAR_ID from BIZONYLAT_TOMB_PENZTAR where ID_BIZONYLAT_TOMB = :PAD))"});
    q.setParam("DATUM", QDateTime(day.addDays(1), QTime(0, 0)));
    q.setParam("PAD", padId);
    q.open();
    return q.eof() ? common::Money() : q.asMoney("NYITO").value_or(common::Money());
}

Deletion deleteVoucher(db::Attachment& att, const db::Value& voucherId)
{
    return withLockRetry(att, [&](db::Work& work) {
        Deletion d;
        db::Value padId;
        {
            db::Query v(
                work, {"select BIZONYLATSZAM, DATUM, LEZART, ELO, ID_BIZONYLAT_TOMB from BIZONYLAT", "where ID = :ID"});
            v.setParam("ID", voucherId);
            v.open();
            if (v.eof() || v.asInt("ELO").value_or(1) == 0) throw db::Error(kGoneText);
            if (v.asInt("LEZART").value_or(0) == 1) throw db::Error(kClosedDeleteText);
            d.number = v.asString("BIZONYLATSZAM").value_or(QString());
            if (auto dt = v.asDateTime("DATUM")) d.datum = dt->date();
            padId = v.value("ID_BIZONYLAT_TOMB");
        }
        // The pad's counter first: holding its row keeps every other workstation from
        // numbering in this pad until the renumbering is committed. Lowered last, a
        // voucher numbered in between would keep its number while the counter fell
        // under it, and the next voucher would take that number again.
        {
            db::Query lower(
                work, {"update BIZONYLAT_TOMB set SORSZAM = SORSZAM - 1, UTOLSOKIADAS = :MOST", "where ID = :ID"});
            lower.setParam("MOST", common::now());
            lower.setParam("ID", padId);
            lower.execute();
        }
        db::Query p(work, {"select * from PROC_DEC_NR(:BID)", "order by datum, oldnr"});
        p.setParam("BID", voucherId);
        p.open();
        for (; !p.eof(); p.next())
            d.changes.push_back({p.asInt("ID").value_or(0), p.asDateTime("DATUM").value_or(QDateTime()),
                                 p.asString("OLDNR").value_or(QString()), p.asString("NEWNR").value_or(QString())});
        p.close();
        // The lines leave the live set with their voucher, so no list or export that reads
        // live lines can count them again.
        db::Query lines(work, {"update BIZONYLAT_TETEL set ELO = 0 where BIZONYLAT_ID = :ID and ELO = 1"});
        lines.setParam("ID", voucherId);
        lines.execute();
        return d;
    });
}

QString userText(const db::Error& e)
{
    const QStringList lines = e.message().split(u'\n');
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("E_TAMORIN"))) {
            QString t = lines[i + 1].trimmed();
            if (t.startsWith(u'-')) t.remove(0, 1);
            return t;
        }
    return e.message();
}

}  // namespace vouchers
