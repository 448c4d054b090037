#include "setup/OfficeSetup.h"

#include "common/Win1250.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "db/Query.h"
#include "db/Work.h"
#include "setup/Identifiers.h"
#include "setup/StarterData.h"

#include <QHash>

namespace setup {

namespace {

using Page = SetupProblem::Page;

SetupProblem problem(Page page, const char* field, const QString& text)
{
    return {page, QString::fromLatin1(field), text};
}

// A text the database cannot hold (its code page, its column's length) is refused here
// rather than by the engine in the middle of the setup.
std::optional<SetupProblem> textProblem(Page page, const char* field, const QString& caption, const QString& text,
                                        int maxLength)
{
    if (const auto bad = common::toWin1250(text).badCharacter)
        return problem(page, field, QStringLiteral("%1: %2").arg(caption, common::win1250ErrorText(*bad)));
    if (text.trimmed().size() > maxLength)
        return problem(page, field,
                       QStringLiteral("%1: legfeljebb %2 karakter lehet (most %3).")
                           .arg(caption)
                           .arg(maxLength)
                           .arg(text.trimmed().size()));
    return std::nullopt;
}

std::optional<SetupProblem> required(Page page, const char* field, const QString& text, const QString& message)
{
    if (text.trimmed().isEmpty()) return problem(page, field, message);
    return std::nullopt;
}

}  // namespace

std::optional<SetupProblem> userProblem(const OfficeSetup::User& u)
{
    if (auto p = required(Page::User, "login", u.login, QStringLiteral("Kérem adja meg a bejelentkező nevet!")))
        return p;
    if (auto p = textProblem(Page::User, "login", QStringLiteral("Bejelentkező név"), u.login, 20)) return p;
    if (auto p = required(Page::User, "name", u.name, QStringLiteral("Kérem adja meg a felhasználó teljes nevét!")))
        return p;
    if (auto p = textProblem(Page::User, "name", QStringLiteral("Teljes név"), u.name, 60)) return p;
    // The first user is the only one who can log in: without a password nobody could.
    if (u.password.isEmpty())
        return problem(Page::User, "password", QStringLiteral("Kérem adjon meg jelszót, e nélkül nem lehet belépni!"));
    if (u.password != u.passwordAgain)
        return problem(Page::User, "password", QStringLiteral("A megadott két jelszó nem egyezik meg!"));
    if (u.password.size() > 20)
        return problem(Page::User, "password", QStringLiteral("A jelszó legfeljebb 20 karakter lehet."));
    return std::nullopt;
}

std::optional<SetupProblem> companyProblem(const OfficeSetup::Company& c)
{
    if (auto p = required(Page::Company, "companyName", c.name, QStringLiteral("Kérem adja meg a cég nevét!")))
        return p;
    if (auto p = textProblem(Page::Company, "companyName", QStringLiteral("Cég neve"), c.name, 60)) return p;
    if (auto p = textProblem(Page::Company, "postcode", QStringLiteral("Irányítószám"), c.postcode, 10)) return p;
    if (!c.postcode.trimmed().isEmpty() && c.city.trimmed().isEmpty())
        return problem(Page::Company, "city", QStringLiteral("Kérem adja meg a várost is az irányítószám mellé!"));
    if (auto p = textProblem(Page::Company, "city", QStringLiteral("Város"), c.city, 60)) return p;
    if (auto p = textProblem(Page::Company, "street", QStringLiteral("Utca, házszám"), c.street, 60)) return p;
    if (const QString t = taxNumberProblem(c.taxNumber); !t.isEmpty()) return problem(Page::Company, "taxNumber", t);
    if (auto p = textProblem(Page::Company, "registrationNumber", QStringLiteral("Cégjegyzékszám"),
                             c.registrationNumber, 20))
        return p;
    if (const QString t = bankAccountProblem(c.bankAccount); !t.isEmpty())
        return problem(Page::Company, "bankAccount", t);
    return std::nullopt;
}

std::optional<SetupProblem> deskProblem(const OfficeSetup::Desk& d)
{
    if (auto p = required(Page::Desk, "deskName", d.name, QStringLiteral("Kérem adja meg a pénztár nevét!"))) return p;
    if (auto p = textProblem(Page::Desk, "deskName", QStringLiteral("Pénztár neve"), d.name, 60)) return p;
    if (auto p = required(Page::Desk, "ledgerAccount", d.ledgerAccount,
                          QStringLiteral("Kérem adja meg a pénztár főkönyvi számát!")))
        return p;
    if (auto p = textProblem(Page::Desk, "ledgerAccount", QStringLiteral("Főkönyvi szám"), d.ledgerAccount, 10))
        return p;
    if (!d.openingDate.isValid())
        return problem(Page::Desk, "openingDate", QStringLiteral("Kérem adja meg a nyitás napját!"));
    if (d.openingBalance.isNegative())
        return problem(Page::Desk, "openingBalance", QStringLiteral("A nyitó egyenleg nem lehet negatív!"));
    if (d.cashLimit && d.cashLimit->isNegative())
        return problem(Page::Desk, "cashLimit", QStringLiteral("A max. záró pénzkészlet nem lehet negatív!"));
    return std::nullopt;
}

std::optional<SetupProblem> padsProblem(const OfficeSetup::Pads& p, const OfficeSetup::Desk& d)
{
    if (auto r = required(Page::Pads, "incomePrefix", p.incomePrefix,
                          QStringLiteral("Kérem adja meg a bevételi tömb előtagját!")))
        return r;
    if (auto r = textProblem(Page::Pads, "incomePrefix", QStringLiteral("Bevételi előtag"), p.incomePrefix, 8))
        return r;
    if (auto r = required(Page::Pads, "expensePrefix", p.expensePrefix,
                          QStringLiteral("Kérem adja meg a kiadási tömb előtagját!")))
        return r;
    if (auto r = textProblem(Page::Pads, "expensePrefix", QStringLiteral("Kiadási előtag"), p.expensePrefix, 8))
        return r;
    // Two pads of one prefix and year would print numbers that can be told apart only by
    // the pad: a cash desk's vouchers must be unambiguous on paper.
    if (p.incomePrefix.trimmed().compare(p.expensePrefix.trimmed(), Qt::CaseInsensitive) == 0)
        return problem(Page::Pads, "expensePrefix",
                       QStringLiteral("A bevételi és a kiadási tömb előtagja nem lehet azonos!"));
    if (p.year < 2000 || p.year > 2099)
        return problem(Page::Pads, "year", QStringLiteral("Kérem adjon meg érvényes évet (2000–2099)!"));
    if (d.openingDate.isValid() && p.year < d.openingDate.year())
        return problem(Page::Pads, "year",
                       QStringLiteral("A tömbök éve (%1) nem lehet korábbi a pénztár nyitásának événél (%2)!")
                           .arg(p.year)
                           .arg(d.openingDate.year()));
    return std::nullopt;
}

bool needsOfficeSetup(db::Attachment& attachment)
{
    db::Work work(attachment);
    db::Query q(work, {"select count(*) from CEG where coalesce(ELO, 1) = 1"});
    q.open();
    const bool none = db::toInt(q.valueAt(0)).value_or(0) == 0;
    q.close();
    work.commit();
    return none;
}

namespace {

qint64 nextId(db::Work& work, const char* generator)
{
    db::Query q(work, {QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator))});
    q.open();
    const qint64 id = db::toInt(q.valueAt(0)).value_or(0);
    q.close();
    return id;
}

qint64 count(db::Work& work, const QString& sql)
{
    db::Query q(work, {sql});
    q.open();
    const qint64 n = db::toInt(q.valueAt(0)).value_or(0);
    q.close();
    return n;
}

db::Value textOrNull(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? db::Value{} : db::Value{t};
}

// The bank's name by the first three digits of its account (the bank's code).
QString bankName(const QString& account)
{
    static const std::pair<const char*, const char*> banks[] = {
        {"100", "Magyar Államkincstár"},
        {"104", "K&H Bank"},
        {"107", "CIB Bank"},
        {"108", "Citibank"},
        {"109", "UniCredit Bank"},
        {"116", "Erste Bank"},
        {"117", "OTP Bank"},
        {"120", "Raiffeisen Bank"},
        {"162", "MBH Bank"},
    };
    const QString code = account.left(3);
    for (const auto& [prefix, name] : banks)
        if (code == QLatin1String(prefix)) return QString::fromUtf8(name);
    return QStringLiteral("Bankszámla");
}

void fillCountries(db::Work& work, qint64 user)
{
    if (count(work, QStringLiteral("select count(*) from ORSZAG")) != 0) return;
    db::Query ins(work, {"insert into ORSZAG (ID, CODE, NEV, ELO, UDATUM, UJUZER) "
                         "values (:ID, :CODE, :NEV, 1, current_timestamp, :U)"});
    qint64 id = 0, highest = kHomeCountryId;
    for (const Country& c : countries()) {
        const bool home = qstrcmp(c.code, "HU") == 0;
        if (!home && ++id == kHomeCountryId) ++id;
        ins.setParam("ID", home ? kHomeCountryId : id);
        ins.setParam("CODE", QString::fromLatin1(c.code));
        ins.setParam("NEV", QString::fromUtf8(c.name));
        ins.setParam("U", user);
        ins.execute();
        highest = std::max(highest, id);
    }
    db::Query(work, {QStringLiteral("alter sequence GEN_ORSZAG restart with %1").arg(highest)}).execute();
}

void fillVatRates(db::Work& work, qint64 user)
{
    if (count(work, QStringLiteral("select count(*) from AFA")) != 0) return;
    db::Query ins(work, {"insert into AFA (ID, NEV, AFASZ, ELO, UDATUM, UJUZER, AFAKOD) "
                         "values (gen_id(GEN_AFA, 1), :NEV, :AFASZ, 1, current_timestamp, :U, :KOD)"});
    for (const VatRate& r : vatRates()) {
        ins.setParam("NEV", QString::fromUtf8(r.name));
        ins.setParam("AFASZ", qint64(r.percent));
        ins.setParam("U", user);
        ins.setParam("KOD", QString::fromLatin1(r.code));
        ins.execute();
    }
}

// The live VAT rates by their code (the lowest ID of a code), read once for every title.
QHash<QString, qint64> vatRatesByCode(db::Work& work)
{
    QHash<QString, qint64> rates;
    db::Query q(
        work, {"select AFAKOD, min(ID) from AFA where coalesce(ELO, 1) = 1 and AFAKOD is not null", "group by AFAKOD"});
    for (q.open(); !q.eof(); q.next())
        rates.insert(q.asString("AFAKOD").value_or(QString()).trimmed(), db::toInt(q.valueAt(1)).value_or(0));
    q.close();
    return rates;
}

// The desk's currency: the one of that code already kept, else the forint added with its
// notes and coins.
qint64 currencyOf(db::Work& work, const QString& code, qint64 user)
{
    {
        db::Query q(work, {"select first 1 ID from DEVIZA where upper(KOD) = upper(:KOD) and coalesce(ELO, 1) = 1 "
                           "order by ID"});
        q.setParam("KOD", code);
        q.open();
        if (!q.eof()) {
            const qint64 id = db::toInt(q.valueAt(0)).value_or(0);
            q.close();
            return id;
        }
        q.close();
    }
    if (code.compare(QLatin1String("HUF"), Qt::CaseInsensitive) != 0)
        throw db::Error(QStringLiteral("A(z) %1 pénznem nincs az adatbázisban; új iroda forint pénztárral indul, "
                                       "más pénznemet a Pénznemek ablakban lehet felvenni.")
                            .arg(code));
    const qint64 id = nextId(work, "GEN_DEVIZA");
    db::Query dev(work, {"insert into DEVIZA (ID, NEV, KOD, ELO, UDATUM, UJUZER) "
                         "values (:ID, 'forint', 'HUF', 1, current_timestamp, :U)"});
    dev.setParam("ID", id);
    dev.setParam("U", user);
    dev.execute();
    db::Query den(work, {"insert into CIMLETEK (ID, ID_DEVIZA, CIMLET, FAJTA, ELO, UDATUM, UJUZER) "
                         "values (gen_id(GEN_CIMLETEK, 1), :D, :C, :F, 1, current_timestamp, :U)"});
    for (const Denomination& d : forintDenominations()) {
        den.setParam("D", id);
        den.setParam("C", qint64(d.value));
        den.setParam("F", qint64(d.note ? 2 : 1));
        den.setParam("U", user);
        den.execute();
    }
    return id;
}

db::Value cityOf(db::Work& work, const OfficeSetup::Company& c, qint64 user)
{
    const QString city = c.city.trimmed(), postcode = c.postcode.trimmed();
    if (city.isEmpty()) return {};
    {
        db::Query q(work, {"select first 1 ID from VAROS where coalesce(ELO, 1) = 1 and upper(NEV) = upper(:NEV) "
                           "and coalesce(IRSZ, '') = :IRSZ order by ID"});
        q.setParam("NEV", city);
        q.setParam("IRSZ", postcode);
        q.open();
        if (!q.eof()) {
            db::Value id = q.valueAt(0);
            q.close();
            return id;
        }
        q.close();
    }
    const qint64 id = nextId(work, "GEN_VAROS");
    db::Query ins(work, {"insert into VAROS (ID, IRSZ, NEV, ELO, ORSZAG_ID, UDATUM, UJUZER) "
                         "values (:ID, :IRSZ, :NEV, 1, :O, current_timestamp, :U)"});
    ins.setParam("ID", id);
    ins.setParam("IRSZ", textOrNull(postcode));
    ins.setParam("NEV", city);
    ins.setParam("O", kHomeCountryId);
    ins.setParam("U", user);
    ins.execute();
    return id;
}

}  // namespace

SetupResult writeOfficeSetup(db::Attachment& attachment, const OfficeSetup& s)
{
    for (const auto& p :
         {userProblem(s.user), companyProblem(s.company), deskProblem(s.desk), padsProblem(s.pads, s.desk)})
        if (p) throw db::Error(p->text);

    SetupResult r;
    db::Work work(attachment);
    {
        // A login name held by a live user could not be told apart at the login.
        db::Query q(work, {"select JUZER from PENZTAROS where coalesce(ELO, 1) <> 0 and JUZER is not null"});
        const QString key = db::loginKey(s.user.login);
        for (q.open(); !q.eof(); q.next())
            if (db::loginKey(q.asString("JUZER").value_or(QString())) == key)
                throw db::Error(QStringLiteral("Ez a felhasználónév már foglalt: %1").arg(s.user.login.trimmed()));
        q.close();
    }
    r.companyId = nextId(work, "GEN_CEG");
    r.userId = nextId(work, "GEN_PENZTAROS");
    const qint64 user = r.userId;

    {
        db::Query ins(work,
                      {"insert into PENZTAROS (ID, NEV, JUZER, PASS, PASS_HASH, ID_CEG, UDATUM, UJUZER, ELO, "
                       "FELADOKOD) values (:ID, :NEV, :JUZER, null, :HASH, :CEG, current_timestamp, :ID, 1, '01')"});
        ins.setParam("ID", user);
        ins.setParam("NEV", s.user.name.trimmed());
        ins.setParam("JUZER", s.user.login.trimmed());
        ins.setParam("HASH", db::hashPassword(s.user.password));
        ins.setParam("CEG", r.companyId);
        ins.execute();
    }

    fillCountries(work, user);
    fillVatRates(work, user);

    {
        db::Query ins(work, {"insert into CEG (ID, NEV, VAROS_ID, UTCA, ADOSZAM, CEGJEGYZEKSZAM, UDATUM, UJUZER, ELO, "
                             "USELAST, SZIGORU_SZAMADAS, NEGATIV_TILTAS) values (:ID, :NEV, :VAROS, :UTCA, :ADO, :CJ, "
                             "current_timestamp, :U, 1, 0, :SZ, 1)"});
        ins.setParam("ID", r.companyId);
        ins.setParam("NEV", s.company.name.trimmed());
        ins.setParam("VAROS", cityOf(work, s.company, user));
        ins.setParam("UTCA", textOrNull(s.company.street));
        ins.setParam("ADO", textOrNull(normalizedTaxNumber(s.company.taxNumber)));
        ins.setParam("CJ", textOrNull(s.company.registrationNumber));
        ins.setParam("U", user);
        ins.setParam("SZ", qint64(s.company.strictAccountability ? 1 : 0));
        ins.execute();
    }

    db::Value bank;
    if (!s.company.bankAccount.trimmed().isEmpty()) {
        const QString account = normalizedBankAccount(s.company.bankAccount);
        const qint64 id = nextId(work, "GEN_BANK");
        db::Query ins(work, {"insert into BANK (ID, NEV, BANKSZAMLA, UDATUM, UJUZER, ID_CEG) "
                             "values (:ID, :NEV, :SZLA, current_timestamp, :U, :CEG)"});
        ins.setParam("ID", id);
        ins.setParam("NEV", bankName(account));
        ins.setParam("SZLA", account);
        ins.setParam("U", user);
        ins.setParam("CEG", r.companyId);
        ins.execute();
        bank = id;
    }

    const qint64 currency = currencyOf(work, s.desk.currencyCode, user);
    r.deskId = nextId(work, "GEN_PENZTAR");
    {
        db::Query ins(work, {"insert into PENZTAR (ID, CEG_ID, BANK_ID, ID_DEVIZA, NEV, ELO, UDATUM, UJUZER, "
                             "FOKONYVISZAM, MAX_ZARO_KESZLET) values (:ID, :CEG, :BANK, :DEV, :NEV, 1, "
                             "current_timestamp, :U, :FK, :MAX)"});
        ins.setParam("ID", r.deskId);
        ins.setParam("CEG", r.companyId);
        ins.setParam("BANK", bank);
        ins.setParam("DEV", currency);
        ins.setParam("NEV", s.desk.name.trimmed());
        ins.setParam("U", user);
        ins.setParam("FK", s.desk.ledgerAccount.trimmed());
        ins.setParam("MAX", s.desk.cashLimit ? db::Value{*s.desk.cashLimit} : db::Value{});
        ins.execute();
    }
    {
        db::Query ins(work, {"insert into NYITO (EV, ID_PENZTAR, NYITO) values (:EV, :P, :N)"});
        ins.setParam("EV", QString::number(s.desk.openingDate.year()));
        ins.setParam("P", r.deskId);
        ins.setParam("N", s.desk.openingBalance);
        ins.execute();
    }
    auto addPad = [&](const QString& prefix, int direction, const QString& name) {
        const qint64 id = nextId(work, "GEN_BIZONYLAT_TOMB");
        db::Query ins(work, {"insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
                             "KEZDOSZORSZAM, ELO, BIZONYLAT_IRANYA, NEV, UDATUM, UJUZER, FOKONYVISZAM) values (:ID, "
                             ":CEG, :P, :DEV, :ELO, :UTO, 0, 1, 1, :IR, :NEV, current_timestamp, :U, :FK)"});
        ins.setParam("ID", id);
        ins.setParam("CEG", r.companyId);
        ins.setParam("P", r.deskId);
        ins.setParam("DEV", currency);
        ins.setParam("ELO", prefix.trimmed());
        ins.setParam("UTO", QString::number(s.pads.year));
        ins.setParam("IR", qint64(direction));
        ins.setParam("NEV", name);
        ins.setParam("U", user);
        ins.setParam("FK", s.desk.ledgerAccount.trimmed());
        ins.execute();
        return id;
    };
    r.incomePadId = addPad(s.pads.incomePrefix, 1, QStringLiteral("Bevételi tömb"));
    r.expensePadId = addPad(s.pads.expensePrefix, -1, QStringLiteral("Kiadási tömb"));

    {
        db::Query ins(work, {"insert into JOGCIM (ID, NEV, FOKONYVISZAM, UDATUM, UJUZER, ID_CEG, ELO, ID_AFA) "
                             "values (gen_id(GEN_JOGCIM, 1), :NEV, :FK, current_timestamp, :U, :CEG, 1, :AFA)"});
        const QHash<QString, qint64> rates = vatRatesByCode(work);
        for (const Title& t : titles()) {
            ins.setParam("NEV", QString::fromUtf8(t.name));
            ins.setParam("FK", QString::fromLatin1(t.ledgerAccount));
            ins.setParam("U", user);
            ins.setParam("CEG", r.companyId);
            const auto rate = rates.constFind(QString::fromLatin1(t.vatCode));
            ins.setParam("AFA", rate == rates.constEnd() ? db::Value{} : db::Value{*rate});
            ins.execute();
        }
    }

    // The program's settings row: the new desk and its income pad as the defaults, two
    // copies of a voucher. An existing row (a second office in the file) is kept.
    if (count(work, QStringLiteral("select count(*) from PRG_SET")) == 0) {
        db::Query ins(work, {"insert into PRG_SET (ID, DEF_PENZTAR, DEF_BIZTOMB, DEF_PLD, NEGATIV) "
                             "values (1, :P, :T, 2, 0)"});
        ins.setParam("P", r.deskId);
        ins.setParam("T", r.incomePadId);
        ins.execute();
    }
    work.commit();
    return r;
}

}  // namespace setup
