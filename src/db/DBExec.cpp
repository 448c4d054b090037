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

QString dbExecErrorText(const Error& e)
{
    // A failure the engine names only in its own (English) words: the sentence says so in
    // Hungarian and the words follow under "Részletek", which the message box shows as its
    // details. A failure already told in Hungarian keeps its own text and details.
    if (e.gdsCode() != 0 && e.detail().isEmpty())
        return dbExecErrorText(QStringLiteral("az adatbázis-kezelő elutasította a műveletet.\nRészletek: ") +
                               e.message());
    return dbExecErrorText(e.message());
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
        ShowWarning(dbExecErrorText(e));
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
        ShowWarning(dbExecErrorText(e));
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
        ShowWarning(dbExecErrorText(e));
        return false;
    }
    return result;
}

}  // namespace db
