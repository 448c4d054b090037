#pragma once

// The program as a person meets it: the real main window, the real login typed in by
// keys, the real message boxes answered by keys. Input goes only where the keyboard
// would send it (an open popup, else the focused widget); nothing calls a window's slot
// or sets a field by name. After each step the books are checked through a second
// connection by the same routine as `tamorin-admin check`.

#include "TestDb.h"

#include "app/Uzenetek.h"
#include "vouchers/BookCheck.h"

#include <QKeySequence>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

class TDM;
class TFrmMain;

namespace scenario {

// Shows every message in its real box and records its text; the box is answered by the
// keys queued for it, sent to whatever has the focus in the box. A box nobody expected
// is recorded and closed with Escape (or "Nem"), so the story fails at its next check
// instead of hanging.
class KeyedBoxes final : public common::MessageSink {
public:
    KeyedBoxes();
    ~KeyedBoxes() override;

    struct Box {
        QString kind;  // "warning", "info", "message", "error", "question"
        QString text;
    };
    std::vector<Box> shown;
    QStringList unexpected;

    // Queues the keys that answer the next box, e.g. {Qt::Key_Return} or, on a question
    // whose default is "Nem", {Qt::Key_Tab, Qt::Key_Return} for "Igen".
    void expect(std::vector<int> keys) { answers_.push_back(std::move(keys)); }
    bool pending() const { return !answers_.empty(); }
    QStringList texts(const QString& kind = {}) const;
    void clear() { shown.clear(); }

    void showWarning(const QString& t) override;
    void showInfo(const QString& t) override;
    void showMessage(const QString& t) override;
    void showError(const QString& t) override;
    bool askYesNo(const QString& l1, const QString& l2, const QString& l3, bool defaultYes) override;

private:
    void arm(const QString& kind, const QString& text);

    DialogMessageSink real_;
    common::MessageSink* previous_;
    std::deque<std::vector<int>> answers_;
};

class Program {
public:
    // A fresh demo database, the program started on it and the demo user logged in.
    Program();
    // An empty database, as `tamorin-admin create-db` makes it: the program starts with
    // the setup of a new office, which `setup` plays by keys (the setup window has the
    // keyboard when it is called); then the login by keys with `login` and `password`
    // (the name only when the login window does not offer it already).
    Program(std::function<void(Program&)> setup, QString login, QString password);
    // The name the login window offered in its name field at the last start.
    QString offeredLogin() const { return offeredLogin_; }
    ~Program();

    // The program ended (as after a restore) and started again on the same folder, the
    // demo user logging in again by keys.
    void restart();

    testsupport::TempDatabase& database() { return *db_; }
    TFrmMain& mainWindow() { return *main_; }
    KeyedBoxes& boxes() { return boxes_; }
    QString folder() const { return folder_.path(); }

    // Where a key pressed now would go: the open popup, the active modal dialog's focus,
    // else the focused widget of the active window.
    static QWidget* keyTarget();
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void keys(std::initializer_list<int> keys);
    void type(const QString& text);
    // For a window that a key will open and wait in (the preview, a dialog of its own):
    // once a top-level window of that class has the keyboard, `act`
    // runs with it (reading it, pressing keys into it). Arm it before the key.
    void onNextWindow(const char* className, std::function<void(QWidget*)> act);
    bool windowPending() const { return *windowPending_ > 0; }
    // Presses Tab until `target` has the keyboard, as a person moves through a window;
    // false when it never arrives.
    bool tabTo(QWidget* target);
    // Selects what the focused field holds and types over it.
    void typeOver(const QString& text);
    // Answers the next file dialog by typing `path` into its name field and Enter.
    void answerFileDialog(const QString& path);
    // Lets queued events (focus changes, timers of zero) run.
    static void settle(int ms = 20);

    // The books as a second workstation sees them; failures name each violation.
    vouchers::BookCheckResult books() const;

    // One value read through a second connection.
    QVariant value(const QString& sql) const;
    qint64 number(const QString& sql) const;
    QString text(const QString& sql) const;

private:
    void start();

    std::unique_ptr<testsupport::TempDatabase> db_;
    QTemporaryDir folder_;
    KeyedBoxes boxes_;
    TFrmMain* main_ = nullptr;
    std::unique_ptr<TDM> dm_;
    std::shared_ptr<int> windowPending_ = std::make_shared<int>(0);
    std::function<void(Program&)> setup_;
    QString login_ = QStringLiteral("demo");
    QString password_ = QStringLiteral("demo");
    QString offeredLogin_;
};

}  // namespace scenario

// After a step: no violation in the books, no box that nobody expected.
#define SCENARIO_CHECK(program)                                                                              \
    do {                                                                                                     \
        const QStringList v_ = (program).books().violations();                                               \
        QVERIFY2(v_.isEmpty(), qPrintable(v_.join(QLatin1Char('\n'))));                                      \
        QVERIFY2((program).boxes().unexpected.isEmpty(),                                                     \
                 qPrintable(QStringLiteral("váratlan üzenet: ") + (program).boxes().unexpected.join(u'|'))); \
        QVERIFY2(!(program).boxes().pending(), "a várt üzenet nem jelent meg");                              \
    } while (0)
