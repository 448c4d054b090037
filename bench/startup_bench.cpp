// Start-up to the login window: the program is started as a user starts it, on an
// up-to-date database (the upgrade finds nothing to do), and the time until the login
// window is on the screen is taken over several runs; the median is printed.
//
//   bench_startup [DATABASE]    default: a fresh demo database
//
// A large database (e.g. the balance benchmark's million vouchers) shows that the
// upgrade's checks do not grow with the data.

#include "db/Attachment.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tamorin");
    if (!QFile::exists(program)) {
        std::fprintf(stderr, "Nem találom a programot: %s\n", qPrintable(program));
        return 1;
    }
    QTemporaryDir folder;
    QString database = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("demo.gdb"));
    try {
        if (argc <= 1) {
            db::Attachment::Options o;
            o.database = database;
            db::createDatabase(o, true);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.what());
        return 1;
    }
    // The program looks for data.ini beside itself: run a copy in the temporary folder.
    const QString copy = folder.filePath(QStringLiteral("tamorin"));
    QFile::copy(program, copy);
    QFile ini(folder.filePath(QStringLiteral("data.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QFile::encodeName(database) + "\n");
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMORIN_STARTUP_PROBE"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    auto once = [&]() -> double {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(copy, {});
        while (p.waitForReadyRead(30000)) {
            if (p.readAllStandardOutput().contains("LOGIN_SHOWN")) break;
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        p.waitForFinished(30000);
        return ms;
    };
    once();  // the first start may still upgrade; the measured ones find nothing to do
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) times.push_back(once());
    std::sort(times.begin(), times.end());
    std::printf("Indítás a bejelentkező ablakig (%s)\n", qPrintable(database));
    std::printf("  medián: %.1f ms   legjobb: %.1f ms   legrosszabb: %.1f ms   (9 futás)\n", times[4], times.front(),
                times.back());
    std::printf("  cél: 500 ms alatt – %s\n", times[4] < 500 ? "teljesül" : "NEM teljesül");
    return 0;
}
