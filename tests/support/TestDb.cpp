#include "TestDb.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <clocale>
#include <mutex>
#include <stdexcept>

namespace testsupport {

namespace {

// The programs run under Qt, which makes the C library's text UTF-8 like the file
// system's; the database client takes its file-name conversion from that when it starts.
// Test programs without an application object get the same before any test runs.
const bool utf8Locale = [] {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return true;
}();

// One template per content kind, per test program, in a folder removed at exit.
QString templatePath(TempDatabase::Content content)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tamorin-template-XXXXXX"));
    static QString paths[2];
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    int k = content == TempDatabase::Content::Demo ? 1 : 0;
    if (paths[k].isEmpty()) {
        db::Attachment::prepareEnvironment();
        QString p = dir.filePath(k ? QStringLiteral("demo.gdb") : QStringLiteral("empty.gdb"));
        db::Attachment::Options o;
        o.database = p;
        db::createDatabase(o, k == 1);
        paths[k] = p;
    }
    return paths[k];
}

}  // namespace

TempDatabase::TempDatabase(Content content)
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tamorin-test-XXXXXX")))
{
    path_ = dir_->filePath(QStringLiteral("test.gdb"));
    if (!QFile::copy(templatePath(content), path_)) throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

TempDatabase::~TempDatabase() = default;

db::Attachment::Options TempDatabase::options() const
{
    db::Attachment::Options o;
    o.database = path_;
    return o;
}

void exec(const QString& path, const QStringList& statements)
{
    db::Attachment::Options o;
    o.database = path;
    db::Attachment att(o);
    db::Transaction tr(att, db::Transaction::Profile::ClientDefault, false);
    db::ScriptRunner(att, tr).run(statements);
    tr.commit();
}

QString dbText(const TempDatabase& db, const QString& sql)
{
    db::Attachment other(db.options());
    db::Transaction t(other);
    db::Query q(other, t, {sql});
    q.open();
    return q.eof() ? QString() : db::displayText(q.valueAt(0));
}

RecordingSink::RecordingSink() : previous_(&common::messageSink()) { common::setMessageSink(this); }

RecordingSink::~RecordingSink() { common::setMessageSink(previous_); }

QStringList RecordingSink::texts(const QString& kind) const
{
    QStringList r;
    for (const Entry& e : entries)
        if (kind.isEmpty() || e.kind == kind) r << e.text;
    return r;
}

bool RecordingSink::askYesNo(const QString& l1, const QString& l2, const QString& l3, bool)
{
    entries.push_back({"question", l1 + u'|' + l2 + u'|' + l3});
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace testsupport
