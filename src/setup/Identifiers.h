#pragma once

#include <QString>

namespace setup {

// The checks of the identifiers a Hungarian company is registered by. Each returns the
// Hungarian message that refuses the text, or an empty string when it is right. An empty
// text is right too: the fields are optional, a required field checks that first.

// The tax number "12345678-1-12": the eight-digit registration number whose eighth digit
// is its check digit (weights 9, 7, 3, 1, 9, 7, 3), the VAT code 1–5 and the county code
// of the tax authority (02–20, 22, 41–44, 51). Blanks are not allowed inside; the hyphens
// are (eleven digits typed without them are taken as well).
QString taxNumberProblem(const QString& text);

// The tax number written the usual way, "12345678-1-12", when it has eleven digits.
QString normalizedTaxNumber(const QString& text);

// A bank account "12345678-12345678" or "12345678-12345678-12345678": each group of eight
// (the first) and the rest (eight or sixteen digits) end with a check digit that makes the
// sum of the digits weighted 9, 7, 3, 1 … a multiple of ten.
QString bankAccountProblem(const QString& text);

// The account written in groups of eight joined by hyphens.
QString normalizedBankAccount(const QString& text);

}  // namespace setup
