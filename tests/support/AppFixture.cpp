#include "AppFixture.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QLocale>
#include <QtTest>

namespace {
// The program sets the Hungarian locale as its first step; the tests create their own
// application object, so they do the same before any window exists.
void hungarianLocale() { QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary)); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(hungarianLocale)

namespace testsupport {

void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128 && c != u'\n')
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

qint64 dbInt(const LoggedIn& env, const QString& sql) { return db::toInt(dbValue(env.db, sql)).value_or(-999); }
QString dbText(const LoggedIn& env, const QString& sql) { return db::displayText(dbValue(env.db, sql)); }

db::Value dbValue(const TempDatabase& database, const QString& sql)
{
    db::Attachment a(database.options());
    db::Transaction t(a);
    db::Query q(a, t, {sql});
    q.open();
    return q.eof() ? db::Value{} : q.valueAt(0);
}

}  // namespace testsupport
