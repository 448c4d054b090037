#include "common/HuFormat.h"

namespace common {

QString shortDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString();
}

}  // namespace common
