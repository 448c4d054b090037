#include "common/Interrupt.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace common {

namespace {

enum class Mode { None, Notify, Exit };
std::atomic<Mode> g_mode{Mode::None};
int g_pipe[2] = {-1, -1};

// The partial output's name, ready for unlink() inside the handler: only written while
// g_partialValid is false.
char g_partial[4096];
std::atomic<bool> g_partialValid{false};

void onTerminationSignal(int sig)
{
    // Only async-signal-safe calls here.
    if (g_mode.load() == Mode::Exit) {
        if (g_partialValid.load()) ::unlink(g_partial);
        ::_exit(128 + sig);
    }
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

void install()
{
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

void catchTerminationSignals(std::function<void(int)> onSignal)
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        unsigned char b = 0;
        while (::read(g_pipe[0], &b, 1) == 1)
            if (onSignal) onSignal(b);
    });
    g_mode = Mode::Notify;
    install();
}

void exitOnTerminationSignals()
{
    g_mode = Mode::Exit;
    install();
}

void setPartialOutput(const QString& path)
{
    g_partialValid = false;
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || name.size() >= static_cast<qsizetype>(sizeof g_partial)) return;
    std::memcpy(g_partial, name.constData(), static_cast<size_t>(name.size()) + 1);
    g_partialValid = true;
}

void afterDatabaseAttach()
{
    if (g_mode.load() != Mode::None) install();
}

}  // namespace common
