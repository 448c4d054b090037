#pragma once

#include "common/Money.h"

#include <QString>

// The total of a printed voucher in Hungarian words: "kettőezer-ötszáz* forint",
// "egyezer-kettőszázharmincnégy* forint ötvenhat1/100", "???* forint" beyond
// 999 999 999,99. Exact on the two decimals; no amount can overflow it.
QString AmountInWords(const QString& currencyName, common::Money amount);
// The same for an amount given in floating point (rounded to the fillér first).
QString AmountInWords(const QString& currencyName, double amount);
// 0..999 in words, empty for 0.
QString GroupInWords(int n);
// 0..9 in words, empty for 0.
QString DigitInWords(int d);
