#pragma once

#include "TestDb.h"

#include "app/DataModule.h"

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace testsupport {

// A data module logged in as the demo user of company 1, on a fresh demo database,
// messages recorded: what a window test needs around it.
struct LoggedIn {
    TempDatabase db{TempDatabase::Content::Demo};
    QTemporaryDir folder;
    RecordingSink sink;
    std::unique_ptr<TDM> dm;

    LoggedIn()
    {
        dm = std::make_unique<TDM>(folder.path(), nullptr);
        db::Attachment::Options o = db.options();
        o.programUser = 1;  // as the login sets it
        dm->IBDatabase().setOptions(o);
        dm->CurrentCegId = 1;
        dm->CurrentUserId = 1;
    }
    ~LoggedIn() { dm.reset(); }
};

// A single value of the database as a number or as text, read as another workstation
// would; -999 stands for NULL or no row.
qint64 dbInt(const LoggedIn& env, const QString& sql);
QString dbText(const LoggedIn& env, const QString& sql);

// Shows a window and waits until it can take keys.
template <class W>
void showWindow(W& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types text as a user would, accented letters included.
void typeText(QWidget* w, const QString& text);
// A single value from the database, read in a fresh connection as another workstation would.
db::Value dbValue(const TempDatabase& db, const QString& sql);

}  // namespace testsupport
