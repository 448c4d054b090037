#pragma once

class QKeyEvent;

namespace dbaware {

// Keys that change nothing: moving, selecting, copying, the function keys. Such a key
// never starts editing the row of a bound control.
bool isNavigationKey(QKeyEvent* e);

}  // namespace dbaware
