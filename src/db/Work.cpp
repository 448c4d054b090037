#include "db/Work.h"

#include "db/Error.h"

namespace db {

Work::Work(Attachment& attachment, Transaction::Profile profile)
    : transaction_(attachment, profile, /*autoCommitOnLastClose=*/false)
{
    transaction_.start();
}

Work::~Work()
{
    // A unit left without commit() keeps nothing. The rollback of a unit whose connection
    // died fails; there is nothing left to undo then, and a destructor must not throw.
    try {
        if (transaction_.isActive()) transaction_.rollback();
    } catch (const Error&) {
    }
}

void Work::commit()
{
    if (!transaction_.isActive()) throw Error(QStringLiteral("A tranzakció már lezárult, nem menthető."));
    transaction_.commit();
}

void Work::rollback() { transaction_.rollback(); }

}  // namespace db
