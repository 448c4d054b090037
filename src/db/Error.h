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

    const QString& message() const { return message_; }
    // The first gds code of the status vector, 0 for errors raised by this layer.
    long gdsCode() const { return codes_.empty() ? 0 : codes_.front(); }
    const std::vector<long>& gdsCodes() const { return codes_; }
    bool hasCode(long code) const;
    // Another transaction holds the row: "deadlock / update conflicts with concurrent
    // update" under nowait, or a lock conflict on a metadata object.
    bool isLockConflict() const;

private:
    QString message_;
    std::vector<long> codes_;
};

// The silent cancel: a before-post handler that has shown its message throws this to
// abandon the post and leave the row in editing. Callers catch it and show nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "aborted"; }
};

}  // namespace db
