#include "db/Transaction.h"

#include "db/Attachment.h"
#include "db/FbClient.h"

#include <stdexcept>

using namespace Firebird;

namespace db {

Transaction::Transaction(Attachment& attachment, Profile profile, bool autoCommitOnLastClose)
    : attachment_(attachment), profile_(profile), autoCommit_(autoCommitOnLastClose)
{
    // The one rule that keeps writes explicit: a transaction that may write is never ended
    // by a query closing. A caller that breaks it is a programming error, caught at once
    // rather than on the day a write slips through.
    if (autoCommit_ && !isReadOnly(profile_))
        throw std::logic_error("db::Transaction: auto-commit on the last close is only for read-only transactions");
    attachment_.registerTransaction(this);
}

Transaction::~Transaction()
{
    try {
        if (handle_) rollback();
    } catch (...) {
    }
    attachment_.unregisterTransaction(this);
}

void Transaction::start()
{
    if (handle_) return;
    IAttachment* att = attachment_.handle();
    fb::Status st;
    try {
        switch (profile_) {
            case Profile::ReadOnly: {
                static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                                    isc_tpb_rec_version, isc_tpb_nowait};
                handle_ = att->startTransaction(st.get(), sizeof tpb, tpb);
                break;
            }
            case Profile::ReadOnlySnapshot: {
                static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency,
                                                    isc_tpb_nowait};
                handle_ = att->startTransaction(st.get(), sizeof tpb, tpb);
                break;
            }
            case Profile::ClientDefault:
                handle_ = att->startTransaction(st.get(), 0, nullptr);
                break;
            case Profile::ReadCommitted: {
                static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                                    isc_tpb_rec_version, isc_tpb_nowait};
                handle_ = att->startTransaction(st.get(), sizeof tpb, tpb);
                break;
            }
            case Profile::ReadCommittedWait: {
                // The lock timeout is a clumplet: tag, length, little-endian seconds.
                static const unsigned char tpb[] = {isc_tpb_version3,
                                                    isc_tpb_write,
                                                    isc_tpb_read_committed,
                                                    isc_tpb_rec_version,
                                                    isc_tpb_wait,
                                                    isc_tpb_lock_timeout,
                                                    4,
                                                    kLockWaitSeconds,
                                                    0,
                                                    0,
                                                    0};
                handle_ = att->startTransaction(st.get(), sizeof tpb, tpb);
                break;
            }
            case Profile::Snapshot: {
                static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                                                    isc_tpb_nowait};
                handle_ = att->startTransaction(st.get(), sizeof tpb, tpb);
                break;
            }
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    openQueries_ = 0;
}

ITransaction* Transaction::handle()
{
    if (!handle_) start();
    return handle_;
}

void Transaction::commit()
{
    if (!handle_) return;
    fb::Status st;
    try {
        handle_->commit(st.get());
        handle_ = nullptr;
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
}

void Transaction::commitRetaining()
{
    if (!handle_) return;
    fb::Status st;
    try {
        handle_->commitRetaining(st.get());
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
}

void Transaction::rollback()
{
    if (!handle_) return;
    fb::Status st;
    try {
        handle_->rollback(st.get());
        handle_ = nullptr;
    } catch (const FbException& e) {
        // A transaction whose connection died cannot be rolled back; drop the handle so
        // the object stays usable for a new start.
        handle_->release();
        handle_ = nullptr;
        throw fb::toError(e);
    }
}

void Transaction::rollbackRetaining()
{
    if (!handle_) return;
    fb::Status st;
    try {
        handle_->rollbackRetaining(st.get());
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
}

void Transaction::queryClosed()
{
    if (openQueries_ > 0) --openQueries_;
    if (openQueries_ == 0 && autoCommit_ && handle_) commit();
}

void Transaction::forget()
{
    if (handle_) handle_->release();
    handle_ = nullptr;
    openQueries_ = 0;
}

void commitAll(const std::vector<Transaction*>& transactions)
{
    for (Transaction* tr : transactions) {
        try {
            if (tr->isActive()) tr->commit();
        } catch (const Error&) {
        }
    }
}

}  // namespace db
