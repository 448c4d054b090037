/*
 * Builds a new database. It creates the file, runs the "create" script, then runs the start-up
 * upgrade while a CollectingSink catches every message it would show. Any such message is treated
 * as a failure. The demo script is optional. If anything throws after the file was created
 * locally, the file is deleted and the exception rethrown. SinkGuard swaps the program-wide
 * message sink only for the upgrade's scope.
 */
#include "db/Schema.h"

#include "common/Messages.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/ScriptRunner.h"

#include <QFile>

namespace db {

namespace {
// Collects what the upgrade would show, so that creation can fail loudly instead.
class CollectingSink final : public common::MessageSink {
public:
    QStringList texts;
    void showWarning(const QString& t) override { texts << t; }
    void showInfo(const QString& t) override { texts << t; }
    void showMessage(const QString& t) override { texts << t; }
    void showError(const QString& t) override { texts << t; }
    // Any question the upgrade asks is answered no, without a dialog.
    bool askYesNo(const QString&, const QString&, const QString&, bool) override { return false; }
};

class SinkGuard {
public:
    // The previous sink is restored in the destructor, even when the upgrade throws.
    SinkGuard(common::MessageSink* s) : previous_(&common::messageSink()) { common::setMessageSink(s); }
    ~SinkGuard() { common::setMessageSink(previous_); }

private:
    common::MessageSink* previous_;
};
}  // namespace

void createDatabase(const Attachment::Options& options, bool demo)
{
    // Only a local file can be removed with QFile afterwards.
    const bool local = !Attachment::isRemote(options.database);
    bool created = false;
    try {
        Database database(options);
        database.attachment().createDatabase();
        // Set only after creation succeeds, so a failed create, such as one on an existing file,
        // never deletes that file.
        created = true;
        {
            Transaction tr(database.attachment(), Transaction::Profile::ClientDefault, false);
            ScriptRunner(database.attachment(), tr).run(schemaScript(QStringLiteral("create")));
            tr.commit();
        }
        {
            CollectingSink sink;
            SinkGuard guard(&sink);
            RunUpgrade(database);
            database.trnIbDatabase().commit();
            // Any collected text becomes the error, one message per line.
            if (!sink.texts.isEmpty()) throw Error(sink.texts.join(u'\n'));
        }
        if (demo) {
            Transaction tr(database.attachment(), Transaction::Profile::ClientDefault, false);
            ScriptRunner(database.attachment(), tr).run(schemaScript(QStringLiteral("demo")));
            tr.commit();
        }
        database.attachment().close();
    } catch (...) {
        // By this point database has gone out of scope, so the attachment has been released before
        // the file is removed.
        if (created && local) QFile::remove(options.database);
        throw;
    }
}

}  // namespace db
