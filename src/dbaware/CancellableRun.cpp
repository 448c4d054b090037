#include "dbaware/CancellableRun.h"

#include "db/Attachment.h"
#include "db/Error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <exception>
#include <thread>

namespace dbaware {

namespace {
// While the job runs the program takes no input but the progress window's: a key typed
// ahead must not press a button of a window whose work is under way, nor close the
// program under it.
class InputHold final : public QObject {
public:
    explicit InputHold(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::Close: {
                if (!allowed_->isVisible()) return true;
                // Input reaches the window system's window first, then the widget.
                if (auto* window = qobject_cast<QWindow*>(target)) return window != allowed_->windowHandle();
                auto* w = qobject_cast<QWidget*>(target);
                return !(w && (w == allowed_ || allowed_->isAncestorOf(w)));
            }
            default:
                return false;
        }
    }

private:
    QWidget* allowed_;
};
}  // namespace

bool runCancellable(QWidget* parent, const QString& title, const QString& label, db::Attachment& connection,
                    const std::function<void()>& job)
{
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Wakes the loop at once instead of at its next look.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });

    QProgressDialog progress(label, QStringLiteral("Mégse"), 0, 0, parent);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(380);  // the label's two lines without crowding the bar
    progress.hide();
    const InputHold hold(&progress);
    bool cancelled = false;
    auto cancel = [&] {
        if (cancelled) return;
        cancelled = true;
        progress.setLabelText(label + QStringLiteral("\nLeállítás…"));
        connection.cancelOperation();
    };
    QObject::connect(&progress, &QProgressDialog::canceled, cancel);
    // Escape closes the window: it stops the work too, and the window comes back to say
    // so until the work has really ended.
    QObject::connect(&progress, &QDialog::rejected, [&] {
        cancel();
        if (!done) progress.show();
    });
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (done) {
            loop.quit();
            return;
        }
        // A short run never shows the window; a long one says how long it has run.
        if (clock.elapsed() >= 500 && !progress.isVisible()) progress.show();
        if (!cancelled && progress.isVisible())
            progress.setLabelText(QStringLiteral("%1\n%2 másodperce fut.").arg(label).arg(clock.elapsed() / 1000));
    });
    tick.start(100);
    if (!done) loop.exec();
    worker.join();
    tick.stop();
    progress.hide();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const db::Error& e) {
            if (cancelled && e.isCancelled()) return false;
            throw;
        }
    }
    return true;
}

}  // namespace dbaware
