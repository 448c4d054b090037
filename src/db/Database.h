#pragma once

#include "db/Attachment.h"
#include "db/Transaction.h"

namespace db {

// The program's one connection and its default transaction TrnIbDatabase (the client's
// default: concurrency, wait; ends only when committed explicitly, or with the
// connection). The statement runners and the start-up upgrade work on it.
class Database {
public:
    Database() = default;
    explicit Database(Attachment::Options options) : attachment_(std::move(options)) {}

    Attachment& attachment() { return attachment_; }
    Transaction& trnIbDatabase() { return trnIbDatabase_; }

private:
    Attachment attachment_;
    Transaction trnIbDatabase_{attachment_, Transaction::Profile::ClientDefault, false};
};

}  // namespace db
