#include "db/Error.h"

#include <ibase.h>

#include <algorithm>

namespace db {

Error::Error(const QString& message, std::vector<long> gdsCodes)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(gdsCodes))
{
}

bool Error::hasCode(long code) const
{
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Error::isLockConflict() const
{
    return hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_lock_conflict);
}

}  // namespace db
