#pragma once

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class Attachment;

// A transaction on an Attachment, started on first use.
//
// Profiles: ClientDefault is the client's own default (concurrency, wait), used by the
// data module's TrnIbDatabase; ReadCommitted is "read_committed, rec_version, nowait",
// the rule for every window's own transactions; ReadCommittedWait is the same but waits
// up to a second for a row another transaction holds, for a write that is known to
// queue behind other workstations' (a pad's counter) and should go on the moment they
// commit rather than sleep and try again. With autoCommitOnLastClose, the
// transaction commits when the last query that used it closes: the windows' browsing
// profile, meant for reading. Writes go through a Work (db/Work.h), which never commits
// that way. Destroying an active transaction rolls it back: an object abandoned on an
// error path must not make half a change durable. Closing the connection instead commits
// (see Attachment::close()).
class Transaction {
public:
    enum class Profile { ClientDefault, ReadCommitted, ReadCommittedWait, Snapshot };
    // How long a ReadCommittedWait transaction waits for a row held by another. The
    // engine ends the wait as an update conflict, the same error the holder's commit
    // gives, so the caller bounds its retries by its own clock.
    static constexpr unsigned char kLockWaitSeconds = 1;

    explicit Transaction(Attachment& attachment, Profile profile = Profile::ReadCommitted,
                         bool autoCommitOnLastClose = true);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Attachment& attachment() { return attachment_; }
    Profile profile() const { return profile_; }
    bool isActive() const { return handle_ != nullptr; }
    // A browsing transaction: it commits when its last query closes, so it only reads.
    bool commitsOnLastClose() const { return autoCommit_; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // Starts the transaction when needed.
    Firebird::ITransaction* handle();

    // Book-keeping of the queries that use this transaction (Query calls these).
    void queryOpened() { ++openQueries_; }
    void queryClosed();

private:
    friend class Attachment;
    void forget();  // the connection went away under us

    Attachment& attachment_;
    Profile profile_;
    bool autoCommit_;
    int openQueries_ = 0;
    Firebird::ITransaction* handle_ = nullptr;
};

// Commits every transaction still active, as a window does when it closes; a failure is
// not the closing window's business (the transaction then rolls back with its object).
void commitAll(const std::vector<Transaction*>& transactions);

}  // namespace db
