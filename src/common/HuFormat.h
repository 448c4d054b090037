#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace common {

// The short date of the Hungarian desktop the program is written for: "2008. 03. 15."
QString shortDate(const QDate& date);

// The largest amount a money column (NUMERIC(18,2): eighteen digits, two of them
// decimals) can hold: 9 999 999 999 999 999,99.
inline constexpr Money kLargestAmount = Money::fromCents(999'999'999'999'999'999LL);

// What an amount field takes: a minus sign only when `min` is below zero.
struct AmountLimits {
    Money min;
    Money max;
};
inline constexpr AmountLimits kAnyAmount{-kLargestAmount, kLargestAmount};
inline constexpr AmountLimits kNonNegativeAmount{Money(), kLargestAmount};

// An amount typed by a user: the amount, or the Hungarian message that refuses it.
struct TypedAmount {
    std::optional<Money> amount;
    QString refusal;
};

// Reads an amount as a Hungarian user types it, and nothing else: digits, grouped in
// threes by blanks (also the no-break and narrow no-break spaces the Hungarian locale
// writes) or by dots, optionally a decimal comma with one or two decimals, a leading
// minus only where the limits allow negative amounts. "1e5", "12,345.67" or "12.5" are
// refused rather than read as some other amount, and so is an amount outside the limits,
// each with a message that shows the text and says what would be right. Outer blanks
// are ignored; an empty text is refused too (a field that may stay empty checks first).
//
// Money::parse stays for the program's own texts (SQL results, files, plain "1234.50").
TypedAmount parseAmount(const QString& text, const AmountLimits& limits = kNonNegativeAmount);

// The message for a text that is not an amount at all.
QString invalidAmountText(const QString& typed);

// A name as a search compares it: without accents and case ("Őz Kft." → "oz kft."), so
// that "kovacs" finds "Kovács".
QString searchKey(const QString& text);

}  // namespace common
