#pragma once

#include <QDate>
#include <QString>

namespace common {

// The short date of the Hungarian desktop the program is written for: "2008. 03. 15."
QString shortDate(const QDate& date);

}  // namespace common
