#include "db/FbClient.h"

#include "common/Win1250.h"

#include <cstdlib>

namespace db::fb {

namespace {
// Ends the client's and the embedded engine's own threads while the process still runs
// its exit handlers. Without it the engine's library is unloaded at exit under a thread
// of its own that is still finishing (a restore's service thread was caught so): the
// process crashed after its work was done and reported a failure it did not have.
void shutdownAtExit()
{
    Firebird::IStatus* status = master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    master()->getDispatcher()->shutdown(&wrapper, 5000, fb_shutrsn_app_stopped);
    status->dispose();
}
}  // namespace

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = [] {
        Firebird::IMaster* first = Firebird::fb_get_master_interface();
        std::atexit(shutdownAtExit);
        return first;
    }();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Error toError(const Firebird::FbException& e)
{
    char buf[4096];
    unsigned len = util()->formatStatus(buf, sizeof buf, e.getStatus());
    // The server's texts arrive in the connection's character set.
    QString text = common::fromWin1250(buf, static_cast<qsizetype>(len)).trimmed();
    std::vector<long> codes;
    int osError = 0;
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        intptr_t kind = *v++;
        intptr_t val = *v++;
        if (kind == isc_arg_gds) codes.push_back(static_cast<long>(val));
        if (kind == isc_arg_unix && osError == 0) osError = static_cast<int>(val);
        // isc_arg_cstring carries a length and a pointer: skip the extra slot.
        if (kind == isc_arg_cstring) ++v;
    }
    return Error::fromEngine(text, std::move(codes), osError);
}

}  // namespace db::fb
