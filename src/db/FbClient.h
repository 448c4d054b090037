#pragma once

// Internal to db/: the Firebird client's entry points and the translation of its
// exceptions into db::Error. Nothing outside db/ includes this header.

#include "db/Error.h"

#include <firebird/Interface.h>

#include <QString>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status object for one series of calls; disposed with the holder.
class Status {
public:
    Status() : status_(master()->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// The formatted message and codes of a client exception.
Error toError(const Firebird::FbException& e);

}  // namespace db::fb
