// Backup and restore from the "Adatbázis" menu by keys, where they fail: every message
// says in Hungarian what happened and what to do, and the database stays as it was.

#include "Cashier.h"

#include "SmallDisk.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace scenario;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

class BackupFailureScenario : public QObject {
    Q_OBJECT
private slots:
    void backupOntoAFullDiskThenRestoresOfBadFiles()
    {
        Program p;
        SCENARIO_CHECK(p);
        // "Adatbázis" (Alt+D): the backup is its first item, the restore its second.
        auto backupTo = [&p](const QString& file) {
            p.answerFileDialog(file);
            p.boxes().expect({Qt::Key_Return});
            p.key(Qt::Key_D, Qt::AltModifier);
            p.key(Qt::Key_Return);
            QTRY_VERIFY(!p.boxes().pending());
            QVERIFY(!p.windowPending());
        };

        testsupport::SmallDisk disk;
        if (disk.usable()) {
            writeFile(disk.filePath("kitolto"), QByteArray(1024 * 1024 - 40 * 1024, 'x'));
            backupTo(disk.filePath("mentes.gbk"));
            const QString told = p.boxes().texts("error").last();
            QVERIFY2(told.startsWith("Betelt a lemez, a mentés nem készült el. Szabadítson fel helyet a lemezen"),
                     qPrintable(told));
            QVERIFY2(told.contains("\nRészletek: "), qPrintable(told));
            QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{"kitolto"});
            SCENARIO_CHECK(p);
        } else {
            qWarning("a small file system can only be mounted by root: the full disk is not tried");
        }

        // A good backup: told with the file's name and size.
        const QString good = p.folder() + "/mentes.gbk";
        backupTo(good);
        const QString done = p.boxes().texts("info").last();
        QVERIFY2(done.startsWith("A mentés elkészült: " + good + " (") &&
                     done.contains(QRegularExpression("\\(\\d+,\\d (kB|MB)\\)$")),
                 qPrintable(done));
        SCENARIO_CHECK(p);

        // Restores of a random file and of a newer engine's backup: asked (default "Nem",
        // so Tab and Enter), the file chosen, the reason told; the database unchanged.
        QFile g(good);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QByteArray newer = g.readAll();
        newer[3] = char(11);  // the backup format of the next engine version
        QByteArray random(60000, Qt::Uninitialized);
        for (qsizetype i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
        const std::pair<QByteArray, QString> cases[] = {
            {random, "A megadott fájl nem érvényes adatbázis-mentés"},
            {newer, "A mentést a Firebird egy újabb változata készítette"},
        };
        const qint64 vouchers = p.number("select count(*) from BIZONYLAT");
        for (const auto& [bytes, reason] : cases) {
            const QString bad = p.folder() + "/rossz.gbk";
            writeFile(bad, bytes);
            p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
            p.answerFileDialog(bad);
            p.boxes().expect({Qt::Key_Return});
            p.key(Qt::Key_D, Qt::AltModifier);
            p.keys({Qt::Key_Down, Qt::Key_Return});
            QTRY_VERIFY(!p.boxes().pending());
            const QStringList told = p.boxes().texts("error").last().split(u'\n');
            QVERIFY2(told.size() >= 3, qPrintable(told.join(u'|')));
            QCOMPARE(told[0], QString("A visszatöltés nem sikerült, az adatbázis változatlan maradt."));
            QVERIFY2(told[1].startsWith(reason), qPrintable(told.join(u'|')));
            QVERIFY2(told[2].startsWith("Részletek: "), qPrintable(told.join(u'|')));
            SCENARIO_CHECK(p);
            QCOMPARE(p.number("select count(*) from BIZONYLAT"), vouchers);
            QCOMPARE(QDir(QFileInfo(p.database().path()).absolutePath()).entryList({"*.visszatoltes"}).size(), 0);
        }
    }
};

QTEST_MAIN(BackupFailureScenario)
#include "BackupFailureScenario.moc"
