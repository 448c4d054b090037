#pragma once

#include "common/Messages.h"
#include "db/Attachment.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace testsupport {

// A fresh database for one test or suite: a copy of a template made once per test
// program with the same create script as production (copying is much faster than
// creating). Removed with the object.
class TempDatabase {
public:
    enum class Content { Empty, Demo };
    explicit TempDatabase(Content content = Content::Empty);
    ~TempDatabase();

    const QString& path() const { return path_; }
    db::Attachment::Options options() const;
    QString folder() const { return dir_->path(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

// Runs a statement outside any test code path (set-up and checks): its own connection.
void exec(const QString& path, const QStringList& statements);

// The first value of the first row of `sql` as displayed text ("" when no row), read
// through a connection of its own, as another workstation sees the database.
QString dbText(const TempDatabase& db, const QString& sql);

// Records every message instead of showing it; answers questions from a script.
class RecordingSink final : public common::MessageSink {
public:
    RecordingSink();
    ~RecordingSink() override;

    struct Entry {
        QString kind;  // "warning", "info", "message", "error", "question"
        QString text;
    };
    std::vector<Entry> entries;
    std::deque<bool> answers;  // next answers to AskYesNo; "No" when empty

    QStringList texts(const QString& kind = {}) const;
    void clear() { entries.clear(); }

    void showWarning(const QString& t) override { entries.push_back({"warning", t}); }
    void showInfo(const QString& t) override { entries.push_back({"info", t}); }
    void showMessage(const QString& t) override { entries.push_back({"message", t}); }
    void showError(const QString& t) override { entries.push_back({"error", t}); }
    bool askYesNo(const QString& l1, const QString& l2, const QString& l3, bool) override;

private:
    common::MessageSink* previous_;
};

}  // namespace testsupport
