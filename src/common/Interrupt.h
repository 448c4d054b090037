#pragma once

#include <QString>

#include <functional>

namespace common {

// SIGINT and SIGTERM end the program its own way. Left alone, the database client's
// handler (installed at its first attach) shuts the engine down and leaves the process
// running with dead connections. So ours are installed at once and again after every
// attach (the database layer calls afterDatabaseAttach()).

// The program: the handler only writes the signal's number into a pipe; onSignal then
// runs on the calling thread's event loop, where the program closes itself normally.
void catchTerminationSignals(std::function<void(int signal)> onSignal);

// A command-line tool: the handler removes the output file being written (see
// setPartialOutput) and ends the process at once with exit code 128 + the signal's number
// (130 for SIGINT, 143 for SIGTERM). Nothing of the database needs saving there: a
// backup only reads it, and a restore writes into a new file, which is the one removed.
void exitOnTerminationSignals();

// The file being written right now, removed if a signal ends the tool; empty: none.
void setPartialOutput(const QString& path);

// Called by the database layer after each successful attach.
void afterDatabaseAttach();

}  // namespace common
