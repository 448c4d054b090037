#pragma once

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class Attachment;

// A transaction on an Attachment, started on first use.
//
// Two kinds, and a reader can tell them apart at the call site:
// - a browsing transaction, `db::Transaction tr(att)`: read-only and read-committed. It
//   commits when the last query that used it closes (that only ends it: it never wrote),
//   so a window's list does not hold a transaction open while the cashier types. The
//   engine refuses any write in it ("attempted update during read-only transaction").
// - a unit of work, `db::Work` (db/Work.h): writable, started in its constructor, durable
//   only through commit(), rolled back otherwise. Every write of the program is one.
// Auto-commit on the last close is allowed only for the read-only profiles: asking for it
// with a writable profile throws std::logic_error, so no write can ever become durable
// because a query happened to close.
//
// Profiles: ReadOnly is "read, read_committed, rec_version, nowait" (browsing);
// ReadOnlySnapshot is "read, concurrency, nowait", for a report that must read one
// consistent picture. The writable ones, for Work and for src/db itself: ReadCommitted is
// "write, read_committed, rec_version, nowait", the profile of every write path (a lock held
// by another workstation fails at once); ReadCommittedWait is the same but waits up to a
// second for a row another transaction holds, for a write that is known to queue behind
// other workstations' (a pad's counter); Snapshot is "write, concurrency, nowait";
// ClientDefault is the client's own default (concurrency, wait), for schema work.
// Destroying an active transaction rolls it back: an object abandoned on an error path must
// not make half a change durable. Closing the connection instead commits (see
// Attachment::close()).
class Transaction {
public:
    enum class Profile { ReadOnly, ReadOnlySnapshot, ClientDefault, ReadCommitted, ReadCommittedWait, Snapshot };
    // How long a ReadCommittedWait transaction waits for a row held by another. The
    // engine ends the wait as an update conflict, the same error the holder's commit
    // gives, so the caller bounds its retries by its own clock.
    static constexpr unsigned char kLockWaitSeconds = 1;

    // Throws std::logic_error for auto-commit with a writable profile.
    explicit Transaction(Attachment& attachment, Profile profile = Profile::ReadOnly,
                         bool autoCommitOnLastClose = true);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Attachment& attachment() { return attachment_; }
    Profile profile() const { return profile_; }
    bool isActive() const { return handle_ != nullptr; }
    // A browsing transaction: it commits when its last query closes, so it only reads.
    bool commitsOnLastClose() const { return autoCommit_; }
    static bool isReadOnly(Profile profile)
    {
        return profile == Profile::ReadOnly || profile == Profile::ReadOnlySnapshot;
    }
    bool isReadOnly() const { return isReadOnly(profile_); }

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
