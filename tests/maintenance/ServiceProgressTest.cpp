// The Hungarian progress of backup and restore: which engine lines start which stage,
// and, on a real database, that a whole run walks the stages in order with a bar that
// never goes back.

#include "TestDb.h"

#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ServiceProgress.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using maintenance::ServiceProgress;
using testsupport::TempDatabase;

namespace {

// One engine output line, the kind of run that prints it, and the exact stage text it must start;
// the table mixes lines that start a stage with detail lines that must not.
struct Case {
    ServiceProgress::Kind kind;
    const char* line;
    const char* stage;  // nullptr: the line starts no stage
};

// Lines as the engine writes them (with and without the command-line prefix).
const Case kCases[] = {
    {ServiceProgress::Kind::Restore, "gbak:opened file /tmp/x.gbk", nullptr},
    {ServiceProgress::Kind::Restore, "created database /tmp/x.gdb, page_size 8192 bytes", "Táblák létrehozása"},
    {ServiceProgress::Kind::Restore, "restoring table BIZONYLAT", "Táblák létrehozása"},
    {ServiceProgress::Kind::Restore, "    restoring column ID", nullptr},
    {ServiceProgress::Kind::Restore, "restoring data for table BIZONYLAT_TETEL", "Adatok betöltése: BIZONYLAT_TETEL"},
    {ServiceProgress::Kind::Restore, "   12 records restored", nullptr},
    {ServiceProgress::Kind::Restore, "gbak:    activating and creating deferred index IX_1", "Indexek aktiválása"},
    {ServiceProgress::Kind::Restore, "finishing, closing, and going home", "Ellenőrzés"},
    {ServiceProgress::Kind::Backup, "writing domains", "Szerkezet mentése"},
    {ServiceProgress::Kind::Backup, "    writing table CEG", "Szerkezet mentése"},
    {ServiceProgress::Kind::Backup, "    writing data for table CEG", "Adatok mentése: CEG"},
    {ServiceProgress::Kind::Backup, "1 records written", nullptr},
    {ServiceProgress::Kind::Backup, "writing triggers", "Eljárások, jogosultságok, megszorítások mentése"},
    {ServiceProgress::Kind::Backup, "gbak:closing file, committing, and finishing. 1024 bytes written", "Lezárás"},
};

}  // namespace

// Each case builds a fresh ServiceProgress, so a line is judged alone, with no stage fed before
// it. A case with a null stage passes only when feed returns an empty optional. Any other case
// needs a step whose text equals the stage exactly.
TEST(ServiceProgress, EachEngineLineStartsItsStage)
{
    for (const Case& c : kCases) {
        ServiceProgress p(c.kind, QStringLiteral("f.gbk"));
        const auto step = p.feed(QString::fromUtf8(c.line));
        if (!c.stage) {
            EXPECT_FALSE(step.has_value()) << c.line;
            continue;
        }
        // ASSERT ends the test here, so the next line never dereferences an empty optional.
        ASSERT_TRUE(step.has_value()) << c.line;
        EXPECT_EQ(step->text, QString::fromUtf8(c.stage)) << c.line;
    }
}

// start() gives the opening step, which names the file exactly as passed, path included, with
// different wording for Restore and for Backup.
TEST(ServiceProgress, FirstLineNamesTheFile)
{
    EXPECT_EQ(ServiceProgress(ServiceProgress::Kind::Restore, "/m/mentes.gbk").start().text,
              QStringLiteral("Visszatöltés a(z) /m/mentes.gbk fájlból"));
    EXPECT_EQ(ServiceProgress(ServiceProgress::Kind::Backup, "/m/mentes.gbk").start().text,
              QStringLiteral("Mentés a(z) /m/mentes.gbk fájlba"));
}

// A real backup and restore of the demo database: every stage shows up, in order, the
// bar only moves forward, and the swap comes last before the end.
TEST(ServiceProgress, RealRunWalksTheStagesInOrder)
{
    // Demo content is needed because the backup check below expects data for table BIZONYLAT.
    TempDatabase db(TempDatabase::Content::Demo);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("mentes.gbk");

    // run binds a line callback by reference to one ServiceProgress and its two collectors. A
    // stage text is recorded only when it differs from the last one recorded, so repeated lines of
    // one stage (each "writing table …") collapse into one entry. Every step's percent is still
    // pushed, so the ordering check sees all values.
    auto run = [](ServiceProgress& p, QStringList& stages, std::vector<int>& percents) {
        return [&](const QString& line) {
            if (auto s = p.feed(line)) {
                if (stages.isEmpty() || stages.last() != s->text) stages << s->text;
                percents.push_back(s->percent);
            }
        };
    };

    ServiceProgress backup(ServiceProgress::Kind::Backup, file);
    QStringList backupStages;
    std::vector<int> backupPercents;
    maintenance::backupDatabase(db.path(), QString(), file, run(backup, backupStages, backupPercents));
    ASSERT_FALSE(backupStages.isEmpty());
    EXPECT_EQ(backupStages.first(), QStringLiteral("Szerkezet mentése"));
    EXPECT_TRUE(backupStages.contains(QStringLiteral("Adatok mentése: BIZONYLAT")))
        << backupStages.join('|').toStdString();
    EXPECT_EQ(backupStages.last(), QStringLiteral("Lezárás"));
    // is_sorted means non-decreasing: a run of equal percents passes, and only a drop fails.
    EXPECT_TRUE(std::is_sorted(backupPercents.begin(), backupPercents.end()));

    ServiceProgress restore(ServiceProgress::Kind::Restore, file);
    QStringList stages;
    std::vector<int> percents;
    maintenance::RestoreRequest req;
    req.databaseName = db.path();
    req.backupFile = file;
    // The swapping step is recorded whenever restoreDatabase calls closeOwnConnection, so its
    // "Csere" text lands in the sequence at that point. The order check below then fixes where
    // that call falls among the fed stages.
    req.closeOwnConnection = [&] {
        stages << restore.swapping().text;
        percents.push_back(restore.swapping().percent);
    };
    maintenance::restoreDatabase(req, run(restore, stages, percents));
    // finished() is appended by hand, and its percent is not pushed, so the percent checks cover
    // only the fed steps and the swapping step.
    stages << restore.finished().text;
    QStringList order;
    // Collapses every per-table data stage into one "Adatok" entry and drops consecutive repeats.
    // For example, [Táblák létrehozása, Adatok betöltése: A, Adatok betöltése: B, Indexek
    // aktiválása] becomes [Táblák létrehozása, Adatok, Indexek aktiválása].
    for (const QString& s : stages) {
        const QString kind = s.startsWith(QStringLiteral("Adatok betöltése: ")) ? QStringLiteral("Adatok") : s;
        if (order.isEmpty() || order.last() != kind) order << kind;
    }
    EXPECT_EQ(order, (QStringList{"Táblák létrehozása", "Adatok", "Indexek aktiválása", "Ellenőrzés", "Csere", "Kész"}))
        << stages.join('|').toStdString();
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // The last pushed percent comes from the swapping step or the last fed step, and it must have
    // reached at least 90.
    EXPECT_GE(percents.back(), 90);
}
