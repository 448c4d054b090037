/*
 * Keeps named parameter values for a query and writes them into the Firebird input message just
 * before a statement runs. setParam and param store values in params_ under upper-cased names.
 * bindInput walks the statement's input metadata position by position, finds each position's name
 * in im.names, and converts its value to that column's SQL type into im.inBuf. Integers are scaled
 * by the column's scale, text is encoded with Attachment::encode, and blobs are first written in
 * this query's transaction so that only their id goes into the buffer. A value that cannot be
 * converted throws Error naming the parameter.
 */
#include "db/Attachment.h"
#include "db/QueryImpl.h"
#include "db/Transaction.h"

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db {

using queryimpl::pow10;

// ---------------------------------------------------------------------------------
// Parameters

QStringList Query::paramNames()
{
    // Names can repeat in the text, e.g. ":A … :B … :A"; this keeps the first occurrence of each,
    // giving A, B in text order.
    QStringList unique;
    for (const QString& n : parseParams(select_.text()).names)
        if (!unique.contains(n)) unique.append(n);
    return unique;
}

// The asked name is upper-cased before the lookup, because setParam stores its keys that way.
bool Query::hasParam(const QString& name) { return paramNames().contains(name.toUpper()); }

void Query::setParam(const QString& name, const Value& value)
{
    // Counts every set, including one that replaces a value with an equal one.
    ++revision_;
    // Upper-casing the key makes "irsz" and "IRSZ" the same parameter.
    QString key = name.toUpper();
    for (auto& p : params_) {
        if (p.first == key) {
            p.second = value;
            return;
        }
    }
    // A new name is appended, so params_ keeps the order of first setting; lookups are linear.
    params_.emplace_back(key, value);
}

Value Query::param(const QString& name) const
{
    QString key = name.toUpper();
    for (const auto& p : params_)
        if (p.first == key) return p.second;
    // A name never set yields a default-constructed Value.
    return {};
}

// ---------------------------------------------------------------------------------
// Binding

namespace {

// Throws an Error carrying the parameter name and the value's display text; [[noreturn]] lets
// callers follow it with no return.
[[noreturn]] void badParam(const QString& name, const Value& v)
{
    throw Error(QStringLiteral("A(z) %1 paraméter értéke nem megfelelő: %2").arg(name, displayText(v)));
}

// The value as an integer scaled by 10^-scale (scale is 0 or negative).
std::int64_t scaledInteger(const QString& name, const Value& v, int scale)
{
    // Scale -2 goes through Money's cents, so 12.34 becomes 1234; only values toMoney accepts
    // pass.
    if (scale == -2) {
        if (auto m = toMoney(v)) return m->cents();
        badParam(name, v);
    }
    // At scale 0, integers pass unchanged and doubles round half away from zero: 2.5 becomes 3.
    if (scale == 0) {
        if (auto i = toInt(v)) return *i;
        if (auto d = toDouble(v)) return std::llround(*d);
        badParam(name, v);
    }
    // At other scales an integer is multiplied by 10^-scale: 5 at scale -3 gives 5000.
    if (auto p = std::get_if<qint64>(&v)) return *p * pow10(-scale);
    if (auto p = std::get_if<Money>(&v)) {
        int s = -scale;
        // Money is rescaled from its two decimals. Scale -4 gives cents × 100, so 12.34 becomes
        // 123400. Scale -1 gives cents / 10 with truncation, so 1234 becomes 123.
        return s >= 2 ? p->cents() * pow10(s - 2) : p->cents() / pow10(2 - s);
    }
    // A double is scaled, then rounded: 1.2345 at scale -3 gives llround(1234.5) = 1235.
    if (auto d = toDouble(v)) return std::llround(*d * static_cast<double>(pow10(-scale)));
    badParam(name, v);
}

ISC_DATE encodeDate(const QDate& d)
{
    return fb::util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                  static_cast<unsigned>(d.day()));
}

ISC_TIME encodeTime(const QTime& t)
{
    // ISC_TIME counts in ten-thousandths of a second, so milliseconds are multiplied by 10: 123 ms
    // becomes 1230.
    return fb::util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                  static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
}

}  // namespace

void Query::bindInput()
{
    Impl& im = *impl_;
    fb::Status st;
    // Number of input positions in the prepared statement.
    unsigned count = im.inMeta->getCount(st.get());
    // Each bind starts from a zeroed buffer, so bytes not written this time hold no leftovers from
    // the previous run.
    std::fill(im.inBuf.begin(), im.inBuf.end(), 0);
    for (unsigned i = 0; i < count; ++i) {
        // A position beyond the names list gets an empty name, so it finds only a value stored
        // under an empty key.
        const QString name = i < static_cast<unsigned>(im.names.size()) ? im.names[static_cast<int>(i)] : QString();
        Value v = param(name);
        unsigned char* data = im.inBuf.data() + im.inMeta->getOffset(st.get(), i);
        auto* nullInd = reinterpret_cast<short*>(im.inBuf.data() + im.inMeta->getNullOffset(st.get(), i));
        // Indicator -1 marks SQL NULL; the data bytes stay zeroed.
        if (db::isNull(v)) {
            *nullInd = -1;
            continue;
        }
        *nullInd = 0;
        // The low bit of a Firebird type flags nullability; masking it off lets the switch match
        // only the base type.
        const unsigned type = im.inMeta->getType(st.get(), i) & ~1u;
        const int scale = im.inMeta->getScale(st.get(), i);
        const unsigned len = im.inMeta->getLength(st.get(), i);
        switch (type) {
            case SQL_VARYING:
            case SQL_TEXT: {
                // Money is written as its plain string rather than through toText.
                std::optional<QString> s = toText(v);
                if (auto m = std::get_if<Money>(&v)) s = m->toPlainString();
                QByteArray bytes = Attachment::encode(*s);
                // The limit is compared in encoded bytes, because the metadata length counts
                // bytes.
                if (static_cast<unsigned>(bytes.size()) > len)
                    throw Error(
                        QStringLiteral("A szöveg túl hosszú (legfeljebb %1 karakter fér el): %2").arg(len).arg(*s));
                // VARYING holds a 2-byte length followed by the bytes; TEXT is space-padded to its
                // full length.
                if (type == SQL_VARYING) {
                    auto l = static_cast<unsigned short>(bytes.size());
                    std::memcpy(data, &l, sizeof l);
                    std::memcpy(data + sizeof l, bytes.constData(), bytes.size());
                } else {
                    std::memset(data, ' ', len);
                    std::memcpy(data, bytes.constData(), bytes.size());
                }
                break;
            }
            case SQL_SHORT: {
                std::int64_t x = scaledInteger(name, v, scale);
                // The range is checked after scaling: 400 at scale -2 is 40000, which exceeds
                // 32767 and throws.
                if (x < INT16_MIN || x > INT16_MAX) badParam(name, v);
                auto s = static_cast<std::int16_t>(x);
                std::memcpy(data, &s, sizeof s);
                break;
            }
            case SQL_LONG: {
                std::int64_t x = scaledInteger(name, v, scale);
                if (x < INT32_MIN || x > INT32_MAX) badParam(name, v);
                auto s = static_cast<std::int32_t>(x);
                std::memcpy(data, &s, sizeof s);
                break;
            }
            case SQL_INT64: {
                std::int64_t x = scaledInteger(name, v, scale);
                std::memcpy(data, &x, sizeof x);
                break;
            }
            case SQL_FLOAT: {
                auto d = toDouble(v);
                if (!d) badParam(name, v);
                auto f = static_cast<float>(*d);
                std::memcpy(data, &f, sizeof f);
                break;
            }
            case SQL_DOUBLE: {
                auto d = toDouble(v);
                if (!d) badParam(name, v);
                std::memcpy(data, &*d, sizeof(double));
                break;
            }
            case SQL_TIMESTAMP: {
                auto dt = toDateTime(v);
                // Both a failed conversion and an invalid date-time are rejected.
                if (!dt || !dt->isValid()) badParam(name, v);
                ISC_TIMESTAMP ts{encodeDate(dt->date()), encodeTime(dt->time())};
                std::memcpy(data, &ts, sizeof ts);
                break;
            }
            case SQL_TYPE_DATE: {
                auto d = toDate(v);
                if (!d || !d->isValid()) badParam(name, v);
                ISC_DATE x = encodeDate(*d);
                std::memcpy(data, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                // A QTime is used as is; otherwise the time part of a date-time is used and its
                // date is dropped.
                QTime t;
                if (auto p = std::get_if<QTime>(&v))
                    t = *p;
                else if (auto dt = toDateTime(v))
                    t = dt->time();
                else
                    badParam(name, v);
                ISC_TIME x = encodeTime(t);
                std::memcpy(data, &x, sizeof x);
                break;
            }
            case SQL_BOOLEAN: {
                auto b = toInt(v);
                if (!b) badParam(name, v);
                // Any nonzero integer binds as true.
                data[0] = *b ? 1 : 0;
                break;
            }
            case SQL_BLOB: {
                QByteArray bytes;
                // A QByteArray is written raw; any other value is encoded as text.
                if (auto p = std::get_if<QByteArray>(&v))
                    bytes = *p;
                else
                    bytes = Attachment::encode(*toText(v));
                ISC_QUAD id{};
                try {
                    // The blob is created in this query's transaction, and createBlob fills in id.
                    IBlob* blob = attachment_.handle()->createBlob(st.get(), transaction_.handle(), &id, 0, nullptr);
                    qsizetype pos = 0;
                    while (pos < bytes.size()) {
                        // Writes in segments of at most 32000 bytes: 70000 bytes go as 32000,
                        // 32000, 6000. Empty data skips the loop and closes an empty blob.
                        auto chunk = static_cast<unsigned>(std::min<qsizetype>(bytes.size() - pos, 32000));
                        blob->putSegment(st.get(), chunk, bytes.constData() + pos);
                        pos += chunk;
                    }
                    blob->close(st.get());
                } catch (const FbException& e) {
                    // Firebird exceptions are turned into the program's Error.
                    throw fb::toError(e);
                }
                // The parameter slot receives only the blob id.
                std::memcpy(data, &id, sizeof id);
                break;
            }
            default:
                // Any other SQL type throws, naming the type number and the parameter.
                throw Error(
                    QStringLiteral("Nem kezelt paraméter típus (%1) a(z) %2 paraméternél.").arg(type).arg(name));
        }
    }
}

}  // namespace db
