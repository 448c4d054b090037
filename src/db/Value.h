#pragma once

#include "common/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <variant>

namespace db {

using common::Money;

// One column value as the program sees it. NUMERIC with two decimals is Money (exact),
// whole numbers are qint64, TIMESTAMP is QDateTime, text and text blobs are QString.
using Value = std::variant<std::monostate, bool, qint64, double, Money, QString, QDateTime, QDate, QTime, QByteArray>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Lenient conversions used by the typed getters and by parameter binding. Text is
// parsed; a value that cannot be converted gives nullopt.
std::optional<qint64> toInt(const Value& v);
std::optional<double> toDouble(const Value& v);
std::optional<Money> toMoney(const Value& v);
std::optional<QString> toText(const Value& v);
std::optional<QDateTime> toDateTime(const Value& v);
std::optional<QDate> toDate(const Value& v);

// For messages and debugging: the value as the user would read it, "" for NULL.
QString displayText(const Value& v);

}  // namespace db
