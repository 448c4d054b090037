/*
 * Keeps one process-wide window factory; startProgress asks it for a progress and falls back to a
 * do-nothing one when none is installed or the factory returns null.
 */
#include "common/Progress.h"

namespace common {

namespace {

ProgressWindow& windowFn()
{
    static ProgressWindow f;
    return f;
}

class NoProgress final : public Progress {
public:
    void step() override {}
};

}  // namespace

std::unique_ptr<Progress> startProgress(int maximum)
{
    if (windowFn())
        if (std::unique_ptr<Progress> p = windowFn()(maximum)) return p;
    return std::make_unique<NoProgress>();
}

void setProgressWindow(ProgressWindow window) { windowFn() = std::move(window); }

}  // namespace common
