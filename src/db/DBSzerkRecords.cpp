#include "common/Messages.h"
#include "db/ChangeLog.h"
#include "db/DBExec.h"
#include "db/DBSzerk.h"
#include "db/DBSzerkSteps.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "db/Query.h"

#include <QMap>

#include <utility>
#include <vector>

namespace db::upgrade {

// Passwords were kept as typed. Each is replaced at once by its salted hash, and PASS is
// set to NULL rather than emptied: an older program, which still compares PASS, would
// let anyone in with an empty password, while NULL equals nothing. A plain password that
// an older program wrote after an earlier upgrade is taken over the same way.
void migratePasswords(Database& db, Transaction* tr)
{
    if (selectCount(db, tr, catalogQuery(QStringLiteral("PENZTAROS"), QStringLiteral("PASS_HASH"))) == 0 &&
        !DBExecScript(db, {QStringLiteral("alter table PENZTAROS add PASS_HASH VARCHAR(128);")}, tr))
        return;
    Transaction work(db.attachment(), Transaction::Profile::ReadCommitted, false);
    try {
        std::vector<std::pair<Value, QString>> plain;
        {
            Query q(db.attachment(), work, {QStringLiteral("select ID, PASS from PENZTAROS where PASS is not null")});
            for (q.open(); !q.eof(); q.next())
                plain.emplace_back(q.value(QStringLiteral("ID")),
                                   q.asString(QStringLiteral("PASS")).value_or(QString()));
            q.close();
        }
        if (plain.empty()) return;
        Query u(db.attachment(), work,
                {QStringLiteral("update PENZTAROS set PASS_HASH = :H, PASS = null where ID = :ID")});
        for (const auto& [id, password] : plain) {
            u.setParam(QStringLiteral("H"), hashPassword(password));
            u.setParam(QStringLiteral("ID"), id);
            u.execute();
            u.close();
        }
        work.commit();
    } catch (const Error& e) {
        // Another workstation taking the passwords over at the same moment does the same.
        if (!e.isLockConflict()) ShowWarning(dbExecErrorText(e));
    }
}

// Login names did not have to differ once; now two live users may not share one (case
// and surrounding blanks aside), and the login refuses a name that several still share.
// Such pairs are left for the administrator to rename: which of them keeps the name is
// not the program's decision.
void reportDuplicateLogins(Database& db, Transaction* tr)
{
    try {
        Query q(db.attachment(), *tr,
                {QStringLiteral("select ID, JUZER from PENZTAROS where coalesce(ELO, 1) <> 0 "
                                "and JUZER is not null order by ID")});
        QMap<QString, QStringList> ids;
        QMap<QString, QString> shown;
        for (q.open(); !q.eof(); q.next()) {
            const QString name = q.asString(QStringLiteral("JUZER")).value_or(QString());
            const QString key = loginKey(name);
            if (key.isEmpty()) continue;
            ids[key] << QString::number(*q.asInt(QStringLiteral("ID")));
            if (!shown.contains(key)) shown[key] = name.trimmed();
        }
        q.close();
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            if (it.value().size() < 2) continue;
            ShowWarning(QStringLiteral("Több felhasználónak azonos a belépési neve: „%1” (azonosítók: %2). Ezzel a "
                                       "névvel senki sem léphet be, amíg a Felhasználók ablakban át nem nevezik "
                                       "valamelyiküket.")
                            .arg(shown.value(it.key()), it.value().join(QStringLiteral(", "))));
        }
    } catch (const Error& e) {
        ShowWarning(dbExecErrorText(e));
    }
}

// Cash counts and the two cash limits. A count and its denomination rows are a signed
// record: the trigger refuses every change after saving except linking the difference
// voucher once, which is recorded only after the count itself. A company without a
// payment limit of its own gets the statutory 1 500 000; 0 switches the check off.
void addCashCountAndLimits(Database& db, Transaction* tr)
{
    struct Col {
        const char* table;
        const char* column;
        const char* type;
        const char* fill;  // run once, when the column is added
    };
    static const Col cols[] = {
        {"PENZTAR", "MAX_ZARO_KESZLET", "NUMERIC(18,2)", nullptr},
        {"CEG", "KP_FIZETESI_KORLAT", "NUMERIC(18,2) DEFAULT 1500000",
         "update CEG set KP_FIZETESI_KORLAT = 1500000 where KP_FIZETESI_KORLAT is null;"},
        {"PARTNER", "MAGANSZEMELY", "SMALLINT DEFAULT 0",
         "update PARTNER set MAGANSZEMELY = 0 where MAGANSZEMELY is null;"},
        {"BIZONYLAT", "KP_KORLAT_FELETT", "SMALLINT DEFAULT 0", nullptr},
    };
    for (const Col& c : cols) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        if (selectCount(db, tr, catalogQuery(table, column)) != 0) continue;
        if (!DBExecScript(
                db, {QStringLiteral("alter table %1 add %2 %3;").arg(table, column, QString::fromLatin1(c.type))}, tr))
            continue;
        if (c.fill) DBExecScript(db, {QString::fromLatin1(c.fill)}, tr);
    }

    auto exists = [&](const char* catalog, const char* column, const char* name) {
        return selectCount(db, tr,
                           QStringLiteral("select count(*) from %1 where %2 = '%3'")
                               .arg(QLatin1String(catalog), QLatin1String(column), QLatin1String(name))) > 0;
    };
    if (!exists("rdb$relations", "rdb$relation_name", "PENZTAR_ELLENORZES") &&
        !DBExecScript(db,
                      {QStringLiteral("CREATE TABLE PENZTAR_ELLENORZES ("
                                      "ID INTEGER NOT NULL, CEG_ID INTEGER, ID_PENZTAR INTEGER, ID_DEVIZA INTEGER, "
                                      "IDOPONT TIMESTAMP, PENZTAROS_ID INTEGER, "
                                      "ELLENORZO VARCHAR(60) COLLATE PXW_HUNDC, TANU VARCHAR(60) COLLATE PXW_HUNDC, "
                                      "KONYV_SZERINTI NUMERIC(18,2), SZAMOLT NUMERIC(18,2), ELTERES NUMERIC(18,2), "
                                      "NYILATKOZAT BLOB SUB_TYPE TEXT, ID_BIZONYLAT INTEGER, "
                                      "UDATUM TIMESTAMP, UJUZER INTEGER, "
                                      "CONSTRAINT PK_PENZTAR_ELLENORZES PRIMARY KEY (ID));")},
                      tr))
        return;
    if (!exists("rdb$relations", "rdb$relation_name", "PENZTAR_ELLENORZES_CIMLET") &&
        !DBExecScript(db,
                      {QStringLiteral("CREATE TABLE PENZTAR_ELLENORZES_CIMLET ("
                                      "ID INTEGER NOT NULL, ID_ELLENORZES INTEGER NOT NULL, "
                                      "CIMLET NUMERIC(18,2), FAJTA SMALLINT, DARAB INTEGER, ERTEK NUMERIC(18,2), "
                                      "CONSTRAINT PK_PENZTAR_ELLENORZES_CIMLET PRIMARY KEY (ID), "
                                      "CONSTRAINT FK_ELLENORZES_CIMLET FOREIGN KEY (ID_ELLENORZES) "
                                      "REFERENCES PENZTAR_ELLENORZES (ID));")},
                      tr))
        return;
    for (const char* gen : {"GEN_PENZTAR_ELLENORZES", "GEN_PENZTAR_ELLENORZES_CIMLET"})
        if (!exists("rdb$generators", "rdb$generator_name", gen))
            DBExecScript(db, {QStringLiteral("create sequence %1;").arg(QLatin1String(gen))}, tr);
    if (!exists("rdb$indices", "rdb$index_name", "IX_PENZTAR_ELLENORZES_IDOPONT"))
        DBExecScript(db,
                     {QStringLiteral("create index IX_PENZTAR_ELLENORZES_IDOPONT on PENZTAR_ELLENORZES "
                                     "(CEG_ID, IDOPONT);")},
                     tr);
    if (!exists("rdb$triggers", "rdb$trigger_name", "PENZTAR_ELLENORZES_VEDETT"))
        DBExecScript(
            db,
            {QStringLiteral("SET TERM ^ ;"),
             QStringLiteral(
                 "CREATE TRIGGER PENZTAR_ELLENORZES_VEDETT FOR PENZTAR_ELLENORZES BEFORE UPDATE OR DELETE AS\n"
                 "BEGIN\n"
                 "  IF (DELETING) THEN EXCEPTION E_TAMORIN 'A pénztárellenőrzés mentés után nem változtatható!';\n"
                 "  IF (OLD.ID_BIZONYLAT IS NOT NULL OR NEW.ID_BIZONYLAT IS NULL\n"
                 "      OR NEW.ID IS DISTINCT FROM OLD.ID OR NEW.CEG_ID IS DISTINCT FROM OLD.CEG_ID\n"
                 "      OR NEW.ID_PENZTAR IS DISTINCT FROM OLD.ID_PENZTAR\n"
                 "      OR NEW.ID_DEVIZA IS DISTINCT FROM OLD.ID_DEVIZA\n"
                 "      OR NEW.IDOPONT IS DISTINCT FROM OLD.IDOPONT\n"
                 "      OR NEW.PENZTAROS_ID IS DISTINCT FROM OLD.PENZTAROS_ID\n"
                 "      OR NEW.ELLENORZO IS DISTINCT FROM OLD.ELLENORZO OR NEW.TANU IS DISTINCT FROM OLD.TANU\n"
                 "      OR NEW.KONYV_SZERINTI IS DISTINCT FROM OLD.KONYV_SZERINTI\n"
                 "      OR NEW.SZAMOLT IS DISTINCT FROM OLD.SZAMOLT OR NEW.ELTERES IS DISTINCT FROM OLD.ELTERES\n"
                 "      OR NEW.NYILATKOZAT IS DISTINCT FROM OLD.NYILATKOZAT) THEN\n"
                 "    EXCEPTION E_TAMORIN 'A pénztárellenőrzés mentés után nem változtatható!';\n"
                 "END^"),
             QStringLiteral("SET TERM ; ^")},
            tr);
    if (!exists("rdb$triggers", "rdb$trigger_name", "ELLENORZES_CIMLET_VEDETT"))
        DBExecScript(db,
                     {QStringLiteral("SET TERM ^ ;"),
                      QStringLiteral("CREATE TRIGGER ELLENORZES_CIMLET_VEDETT FOR PENZTAR_ELLENORZES_CIMLET "
                                     "BEFORE UPDATE OR DELETE AS\n"
                                     "BEGIN\n"
                                     "  EXCEPTION E_TAMORIN 'A pénztárellenőrzés mentés után nem változtatható!';\n"
                                     "END^"),
                      QStringLiteral("SET TERM ; ^")},
                     tr);
}

// Strict accountability: the company's switch, the voucher columns its void, reversal
// and copy rules keep, and the change log with its seal. A company that existed before
// keeps the switch off (delete and renumber, as it always worked); a company created
// afterwards, by the program or by SQL, gets the column's default, on. The voucher
// columns stay empty on older vouchers: not void, not reversed, print count unknown.
void installStrictAccounting(Database& db, Transaction* tr)
{
    AddColumnIfMissing(
        db, QStringLiteral("CEG"), QStringLiteral("SZIGORU_SZAMADAS SMALLINT DEFAULT 1"),
        {QStringLiteral("commit;"), QStringLiteral("update CEG set SZIGORU_SZAMADAS = 0;"), QStringLiteral("commit;")});
    const char* voucherColumns[] = {
        "RONTOTT SMALLINT DEFAULT 0",         // 1: void, keeps its number
        "RONTAS_OKA VARCHAR(200)",            // the reason given
        "RONTAS_UJUZER INTEGER",              // who voided it (PENZTAROS.ID)
        "RONTAS_DATUM TIMESTAMP",             // when
        "SZTORNO_ID INTEGER",                 // on an original: the voucher that reverses it
        "SZTORNOZOTT_ID INTEGER",             // on a reversal: the original it reverses
        "NYOMTATAS_SZAMA INTEGER DEFAULT 0",  // prints so far; NYOMTATVA stays for older programs
    };
    for (const char* c : voucherColumns)
        AddColumnIfMissing(db, QStringLiteral("BIZONYLAT"), QString::fromLatin1(c), {});
    if (!installChangeLog(db, tr)) return;
    // The rows written since the last start are sealed now; another workstation sealing
    // at the same moment seals the same rows. A start seals at most 20 000 rows (a few
    // seconds; a closing of years of vouchers logs more): the rest at the next start, or
    // at once by "Pecsételés" in the change-log window.
    try {
        sealChangeLog(db.attachment(), 20000);
    } catch (const Error& e) {
        if (!e.isLockConflict()) ShowWarning(dbExecErrorText(e));
    }
}

}  // namespace db::upgrade
