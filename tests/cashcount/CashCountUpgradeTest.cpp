// The start-up upgrade on a database from before the cash counts: the tables, triggers
// and columns arrive once, existing companies get the statutory payment limit and
// existing partners count as businesses; a second start changes nothing and says nothing.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

using testsupport::dbText;
using testsupport::TempDatabase;

namespace {

void startProgram(const TempDatabase& f)
{
    db::Database d(f.options());
    db::RunUpgrade(d);
    d.attachment().close();
}

const char* const kCatalog =
    "select list(trim(rdb$relation_name) || '.' || trim(rdb$field_name)) from "
    "(select rdb$relation_name, rdb$field_name from rdb$relation_fields order by 1, 2)";

}  // namespace

TEST(CashCountUpgrade, OlderDatabaseGetsTheTablesAndColumnsOnce)
{
    TempDatabase f(TempDatabase::Content::Demo);
    const QString complete = dbText(f, kCatalog);
    testsupport::exec(f.path(),
                      {// An older database has no change log either; its triggers name every column.
                       "drop trigger VN_PENZTAR;", "drop trigger VN_CEG;", "drop trigger VN_BIZONYLAT;",
                       "drop trigger ELLENORZES_CIMLET_VEDETT;", "drop trigger PENZTAR_ELLENORZES_VEDETT;",
                       "drop table PENZTAR_ELLENORZES_CIMLET;", "drop table PENZTAR_ELLENORZES;",
                       "drop sequence GEN_PENZTAR_ELLENORZES;", "drop sequence GEN_PENZTAR_ELLENORZES_CIMLET;",
                       "alter table PENZTAR drop MAX_ZARO_KESZLET;", "alter table CEG drop KP_FIZETESI_KORLAT;",
                       "alter table PARTNER drop MAGANSZEMELY;", "alter table BIZONYLAT drop KP_KORLAT_FELETT;",
                       "insert into PARTNER (ID, NEV, CEG_ID, ELO) values (10, 'Kft. Egy', 1, 1);"});
    ASSERT_NE(dbText(f, kCatalog), complete);

    testsupport::RecordingSink sink;
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(dbText(f, kCatalog), complete);
    EXPECT_EQ(dbText(f, "select KP_FIZETESI_KORLAT from CEG where ID = 1"), "1500000.00");
    EXPECT_EQ(dbText(f, "select MAGANSZEMELY from PARTNER where ID = 10"), "0");
    EXPECT_EQ(dbText(f,
                     "select count(*) from rdb$triggers where rdb$trigger_name in "
                     "('PENZTAR_ELLENORZES_VEDETT', 'ELLENORZES_CIMLET_VEDETT')"),
              "2");

    // A company that switched the limit off keeps it off at the next start.
    testsupport::exec(f.path(), {"update CEG set KP_FIZETESI_KORLAT = 0 where ID = 1;"});
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(dbText(f, "select KP_FIZETESI_KORLAT from CEG where ID = 1"), "0.00");
}
