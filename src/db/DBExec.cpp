#include "db/DBExec.h"

#include "common/Messages.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"

#include <utility>

namespace db {

namespace {
// The start-up runs in the GUI thread, one at a time: a plain static does.
std::function<void()> beforeFirstChange;

void noticeChange()
{
    if (!beforeFirstChange) return;
    const std::function<void()> notice = std::exchange(beforeFirstChange, {});
    notice();
}
}  // namespace

BeforeFirstChange::BeforeFirstChange(std::function<void()> notice) { beforeFirstChange = std::move(notice); }

BeforeFirstChange::~BeforeFirstChange() { beforeFirstChange = {}; }

QString dbExecErrorText(const QString& reason)
{
    return QStringLiteral("A végrehajtás során hiba történt. A hiba oka: ") + reason;
}

bool DBExecSql(Database& db, const QString& sql, Transaction* transaction)
{
    Transaction& tr = transaction ? *transaction : db.trnIbDatabase();
    noticeChange();
    try {
        Query q(db.attachment(), tr, {sql});
        q.execute();
        q.close();
        return true;
    } catch (const Error& e) {
        ShowWarning(dbExecErrorText(e.message()));
        return false;
    }
}

bool DBExecScript(Database& db, const QStringList& script, Transaction* transaction)
{
    Transaction& tr = transaction ? *transaction : db.trnIbDatabase();
    noticeChange();
    try {
        ScriptRunner(db.attachment(), tr).run(script);
        return true;
    } catch (const Error& e) {
        ShowWarning(dbExecErrorText(e.message()));
        return false;
    }
}

Value DBSelectValue(Database& db, const QString& sql, Transaction* transaction)
{
    Transaction& tr = transaction ? *transaction : db.trnIbDatabase();
    Value result = false;
    try {
        Query q(db.attachment(), tr, {sql});
        q.open();
        result = q.eof() ? Value{} : q.valueAt(0);
        q.close();
    } catch (const Error& e) {
        ShowWarning(dbExecErrorText(e.message()));
        return false;
    }
    return result;
}

}  // namespace db
