#include "Program.h"

#include "AppFixture.h"

#include "app/Belepes.h"
#include "app/DataModule.h"
#include "app/UjCeg.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/Main.h"
#include "shell/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

namespace scenario {

KeyedBoxes::KeyedBoxes() : previous_(&common::messageSink()) { common::setMessageSink(this); }

KeyedBoxes::~KeyedBoxes() { common::setMessageSink(previous_ == this ? nullptr : previous_); }

QStringList KeyedBoxes::texts(const QString& kind) const
{
    QStringList l;
    for (const Box& b : shown)
        if (kind.isEmpty() || b.kind == kind) l << b.text;
    return l;
}

// Answers the box about to be shown by keys, once it has the keyboard.
void KeyedBoxes::arm(const QString& kind, const QString& text)
{
    shown.push_back({kind, text});
    std::vector<int> keys;
    if (answers_.empty()) {
        unexpected << text;
        keys = {kind == QLatin1String("question") ? Qt::Key_Return : Qt::Key_Escape};
    } else {
        keys = answers_.front();
        answers_.pop_front();
    }
    auto tries = std::make_shared<int>(0);
    auto press = std::make_shared<std::function<void()>>();
    *press = [keys, tries, press] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (++*tries < 200) QTimer::singleShot(10, *press);
            return;
        }
        for (int k : keys) QTest::keyClick(Program::keyTarget(), static_cast<Qt::Key>(k));
    };
    QTimer::singleShot(0, *press);
}

void KeyedBoxes::showWarning(const QString& t)
{
    arm(QStringLiteral("warning"), t);
    real_.showWarning(t);
}
void KeyedBoxes::showInfo(const QString& t)
{
    arm(QStringLiteral("info"), t);
    real_.showInfo(t);
}
void KeyedBoxes::showMessage(const QString& t)
{
    arm(QStringLiteral("message"), t);
    real_.showMessage(t);
}
void KeyedBoxes::showError(const QString& t)
{
    arm(QStringLiteral("error"), t);
    real_.showError(t);
}
bool KeyedBoxes::askYesNo(const QString& l1, const QString& l2, const QString& l3, bool defaultYes)
{
    arm(QStringLiteral("question"), QStringList{l1, l2, l3}.join(u'\n'));
    return real_.askYesNo(l1, l2, l3, defaultYes);
}

// ---------------------------------------------------------------------------------

Program::Program() : db_(std::make_unique<testsupport::TempDatabase>(testsupport::TempDatabase::Content::Demo))
{
    QFile ini(folder_.filePath(QStringLiteral("data.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write(db_->path().toUtf8() + '\n');
    ini.close();
    start();
}

Program::Program(std::function<void(Program&)> setup, QString login, QString password)
    : db_(std::make_unique<testsupport::TempDatabase>(testsupport::TempDatabase::Content::Empty)),
      setup_(std::move(setup)),
      login_(std::move(login)),
      password_(std::move(password))
{
    QFile ini(folder_.filePath(QStringLiteral("data.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write(db_->path().toUtf8() + '\n');
    ini.close();
    start();
}

void Program::restart()
{
    delete main_;
    main_ = nullptr;
    dm_.reset();
    settle(20);
    start();
}

void Program::start()
{
    main_ = new TFrmMain;
    registerWindows(*main_);
    dm_ = std::make_unique<TDM>(folder_.path(), main_);
    // The setup of a new office, played by the story's keys.
    dm_->runOfficeSetup = [this](TFrmUjCeg& dialog) {
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            if (!QTest::qWaitForWindowActive(&dialog)) return;
            if (setup_) setup_(*this);
            // A story that failed on the way leaves the setup open: given up, so the
            // test ends instead of waiting.
            if (dialog.isVisible()) dialog.done(QDialog::Rejected);
        });
        dialog.exec();
    };
    // The login as the user types it: name (unless offered), Enter, password, Enter, the
    // company offered, Enter, and Enter on "Belépés".
    dm_->runLogin = [this](TFrmBelepes& login) {
        QTimer::singleShot(0, &login, [this, &login] {
            if (!QTest::qWaitForWindowActive(&login)) return;
            offeredLogin_ = login.EdtUserNev->text();
            if (keyTarget() == login.EdtUserNev) {
                type(login_);
                key(Qt::Key_Return);
            }
            type(password_);
            for (int i = 0; i < 3 && login.isVisible(); ++i) key(Qt::Key_Return);
        });
        login.exec();
    };
    dm_->DataModuleCreate();
    if (dm_->terminated()) {
        QTest::qFail("a bejelentkezés nem sikerült", __FILE__, __LINE__);
        return;
    }
    main_->setPlacementUser(dm_->CurrentUserId);
    main_->resize(1280, 800);
    main_->show();
    main_->activateWindow();
    if (!QTest::qWaitForWindowActive(main_)) QTest::qFail("a főablak nem aktív", __FILE__, __LINE__);
}

Program::~Program()
{
    // The child windows go first: they may still use the data module.
    delete main_;
    dm_.reset();
}

QWidget* Program::keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget* w = QApplication::focusWidget()) return w;
    return QApplication::activeWindow();
}

void Program::key(int k, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = keyTarget();
    if (!target) {
        QTest::qFail("nincs hová küldeni a billentyűt", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(k), modifiers);
    // A button's Alt+letter presses it the way a click looks: a tenth of a second later.
    settle(modifiers & Qt::AltModifier ? 150 : 0);
    if (!(modifiers & Qt::AltModifier)) return;
    // On a busy machine that tenth of a second runs late: the next key waits until no
    // button is still shown pressed, as a person waits for the button to come back up.
    // A button still down after three seconds is left to the step's own check.
    (void)QTest::qWaitFor(
        [] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isDown()) return false;
            return true;
        },
        3000);
    settle(0);
}

void Program::keys(std::initializer_list<int> ks)
{
    for (int k : ks) key(k);
}

void Program::type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = keyTarget();
        if (!target) return;
        // An ASCII character's key code is its upper-case code (Qt::Key_Period is '.');
        // accented letters travel as text alone, as an input method sends them.
        const int code = c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QTest::sendKeyEvent(QTest::Press, target, static_cast<Qt::Key>(code), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, static_cast<Qt::Key>(code), QString(c), Qt::NoModifier);
        settle(0);
    }
}

void Program::onNextWindow(const char* className, std::function<void(QWidget*)> act)
{
    ++*windowPending_;
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    auto pending = windowPending_;
    QWidget* mainWin = main_;
    *poll = [act, tries, poll, pending, mainWin, className] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) w = QApplication::activeWindow();
        if (!w || w == mainWin || !w->isVisible() || !w->inherits(className)) {
            if (++*tries < 500)
                QTimer::singleShot(10, *poll);
            else
                --*pending;
            return;
        }
        --*pending;
        act(w);
    };
    QTimer::singleShot(0, *poll);
}

bool Program::tabTo(QWidget* target)
{
    auto there = [target] {
        QWidget* t = keyTarget();
        return t && (t == target || target->isAncestorOf(t));
    };
    for (int i = 0; i < 60 && !there(); ++i) key(Qt::Key_Tab);
    return there();
}

void Program::typeOver(const QString& text)
{
    key(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

void Program::answerFileDialog(const QString& path)
{
    onNextWindow("QFileDialog", [this, path](QWidget*) {
        typeOver(path);
        // The name field completes folder names in a list of its own: closed first, so
        // Enter goes to the dialog.
        if (QApplication::activePopupWidget()) key(Qt::Key_Escape);
        key(Qt::Key_Return);
    });
}

void Program::settle(int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    if (ms > 0) QTest::qWait(ms);
}

vouchers::BookCheckResult Program::books() const
{
    db::Attachment second(db_->options());
    vouchers::BookCheckResult r = vouchers::checkBooks(second);
    second.close();
    return r;
}

QVariant Program::value(const QString& sql) const
{
    const db::Value v = testsupport::dbValue(*db_, sql);
    if (db::isNull(v)) return {};
    return db::displayText(v);
}

qint64 Program::number(const QString& sql) const { return db::toInt(testsupport::dbValue(*db_, sql)).value_or(-999); }

QString Program::text(const QString& sql) const { return db::displayText(testsupport::dbValue(*db_, sql)); }

}  // namespace scenario
