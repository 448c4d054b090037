#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace db {

// A failure reported by the database client or by this layer. Carries Firebird's
// formatted status text and the gds codes of the status vector, so callers can tell a
// lock conflict (retry or tell the user) from anything else.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, std::vector<long> gdsCodes = {});

    // An error of the database engine: a failure users meet (file missing, not a
    // database, in use by another program, lock conflict, connection lost, no
    // permission, disk full) gets one Hungarian sentence built from its gds codes, with
    // the engine's own text after it as "Részletek: …"; anything else keeps the engine's
    // text. osError is the system's error number the engine reported (0 when none).
    static Error fromEngine(const QString& engineText, std::vector<long> gdsCodes, int osError = 0);
    // The Hungarian sentence for such a failure, empty when the codes are not among them.
    static QString failureText(const std::vector<long>& gdsCodes, int osError, const QString& engineText);

    const QString& message() const { return message_; }
    // The first gds code of the status vector, 0 for errors raised by this layer.
    long gdsCode() const { return codes_.empty() ? 0 : codes_.front(); }
    const std::vector<long>& gdsCodes() const { return codes_; }
    bool hasCode(long code) const;
    // Another transaction holds the row: "deadlock / update conflicts with concurrent
    // update" under nowait or after a wait, a lock conflict on a metadata object, or a
    // wait that ran out (isLockTimeout).
    bool isLockConflict() const;
    // The engine's lock time-out: a wait for a locked object that ran out. (A row's
    // wait that runs out ends as an update conflict instead.)
    bool isLockTimeout() const;
    // The statement was stopped by Attachment::cancelOperation().
    bool isCancelled() const;
    // The engine's own text when message() is a Hungarian one built from the codes.
    const QString& detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
    std::vector<long> codes_;
};

// The silent cancel: a before-post handler that has shown its message throws this to
// abandon the post and leave the row in editing. Callers catch it and show nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "aborted"; }
};

}  // namespace db
