#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace db {
class Attachment;
}

namespace dbaware {

// Runs `job` on a thread of its own while the window stays painted: after half a second
// a window-modal "busy" bar with the elapsed time and "Mégse" shows. "Mégse" asks the
// engine to stop what `connection` runs; the job then ends with a cancelled db::Error,
// and the job is expected to roll its unit of work back. `job` must use `connection`
// and nothing else of the database: the program's own connection stays with the
// windows meanwhile.
//
// Returns true when the job ran to its end, false when "Mégse" stopped it; any other
// failure of the job is thrown here, in the caller's thread.
bool runCancellable(QWidget* parent, const QString& title, const QString& label, db::Attachment& connection,
                    const std::function<void()>& job);

}  // namespace dbaware
