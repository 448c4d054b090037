#pragma once

#include "db/Transaction.h"

namespace db {

class Attachment;

// One unit of work: a transaction whose extent is exactly the object's life, as the code
// reads. It starts in the constructor with the profile the caller names, becomes
// durable only through commit(), and is rolled back by the destructor if commit() was
// not reached (an exception, an early return). Queries run in it never commit it by
// closing: the auto-commit of the windows' browsing transactions does not apply here, so
// a check read before a write and the write itself are one transaction.
//
// Profiles (see Transaction): ReadCommitted is "read_committed, rec_version, nowait",
// the one every write path of the program uses (a lock held by another workstation
// fails at once, and the caller decides whether to retry); ReadCommittedWait waits up
// to a second for such a lock instead (a voucher taking its pad's next number queues
// behind the other workstations numbering in that pad); Snapshot is "concurrency,
// nowait", for a unit that must read one consistent picture; ClientDefault is the
// client's "concurrency, wait".
//
// Queries and data sets take a Work where they take an attachment and a transaction:
//   db::Work work(att);
//   db::Query q(work, {"update ..."});
//   q.execute();
//   work.commit();
class Work {
public:
    explicit Work(Attachment& attachment, Transaction::Profile profile = Transaction::Profile::ReadCommitted);
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    Attachment& attachment() { return transaction_.attachment(); }
    Transaction& transaction() { return transaction_; }
    Transaction::Profile profile() const { return transaction_.profile(); }
    // Neither committed nor rolled back yet (nor lost with its connection).
    bool isActive() const { return transaction_.isActive(); }

    // Makes everything done in this unit durable and ends it. A failed commit leaves the
    // unit to be rolled back by the destructor.
    void commit();
    // Ends the unit without keeping anything; also what the destructor does.
    void rollback();

private:
    Transaction transaction_;
};

}  // namespace db
