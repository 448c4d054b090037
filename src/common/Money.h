#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace common {

// An exact amount of money in hundredths (fillér, cent). Every money column of the
// database is NUMERIC(18,2), which the client delivers as a scaled 64-bit integer;
// keeping that integer avoids the rounding a double would bring into sums and totals.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    static constexpr Money fromUnits(std::int64_t units) { return Money(units * 100); }
    // Rounds half away from zero to the nearest hundredth.
    static Money fromDouble(double value);
    // Reads the program's own texts (a plain "1234.50" from a file or a query, a figure
    // it printed): "12500", "12 500,50", "-4", "1234.5"; blanks (also non-breaking) group
    // thousands, ',' or '.' separates the decimals. Anything else gives nullopt. What a
    // user types goes through common::parseAmount instead, which takes only Hungarian
    // amounts and says why it refuses the rest.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }
    constexpr Money abs() const { return Money(cents_ < 0 ? -cents_ : cents_); }

    // Hungarian display "#,##0.00": "12 500,00", "-4,00".
    QString toString() const;
    // Plain text for SQL literals and files: "12500.00".
    QString toPlainString() const;

    constexpr Money operator+(Money o) const { return Money(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return Money(cents_ - o.cents_); }
    constexpr Money operator-() const { return Money(-cents_); }
    constexpr Money operator*(std::int64_t k) const { return Money(cents_ * k); }
    Money& operator+=(Money o)
    {
        cents_ += o.cents_;
        return *this;
    }
    Money& operator-=(Money o)
    {
        cents_ -= o.cents_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
    std::int64_t cents_ = 0;
};

}  // namespace common
