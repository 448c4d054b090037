#pragma once

#include <functional>
#include <memory>

namespace common {

// The "Feldolgozás" window a long export shows while it writes record after record. The
// code that writes knows no windows: it asks here for a progress and advances it once
// per record; the program installs the window. Where nothing is installed (the command
// line, a test that does not look at it) the work runs without one.
class Progress {
public:
    virtual ~Progress() = default;  // the window goes away with it
    virtual void step() = 0;
};

// Makes the progress of a job of `maximum` steps.
using ProgressWindow = std::function<std::unique_ptr<Progress>(int maximum)>;

// The installed window's progress, or one that shows nothing; never null.
std::unique_ptr<Progress> startProgress(int maximum);
void setProgressWindow(ProgressWindow window);  // empty: no window

}  // namespace common
