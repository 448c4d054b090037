#include "db/Query.h"

#include "db/Attachment.h"
#include "db/FbClient.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db {

bool FieldInfo::isText() const { return sqlType == SQL_VARYING || sqlType == SQL_TEXT; }
bool FieldInfo::isInteger() const
{
    return (sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64) && scale == 0;
}
bool FieldInfo::isDecimal() const
{
    return (sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64) && scale < 0;
}
bool FieldInfo::isFloat() const { return sqlType == SQL_FLOAT || sqlType == SQL_DOUBLE; }

// ---------------------------------------------------------------------------------
// Parameter markers

ParsedSql parseParams(const QString& sql)
{
    ParsedSql r;
    r.text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A literal or a quoted name runs to its closing quote; doubled quotes escape.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            r.text.append(sql.mid(i, j - i + 1));
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n;
            r.text.append(sql.mid(i, j - i));
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.text.append(sql.mid(i, j - i));
            i = j;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            r.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            r.text.append(u'?');
            i = j;
        } else {
            r.text.append(c);
            ++i;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------
// Statement state

struct Query::Impl {
    IStatement* stmt = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    QStringList names;  // parameter name per position
    std::vector<FieldInfo> fields;
    unsigned type = 0;  // isc_info_sql_stmt_*

    ~Impl()
    {
        if (inMeta) inMeta->release();
        if (outMeta) outMeta->release();
        if (stmt) {
            fb::Status st;
            try {
                stmt->free(st.get());
            } catch (...) {
                stmt->release();
            }
        }
    }
};

Query::Query(Attachment& attachment, Transaction& transaction, QStringList sql)
    : attachment_(attachment), transaction_(transaction), sql_(std::move(sql))
{
}

Query::Query(Work& work, QStringList sql) : Query(work.attachment(), work.transaction(), std::move(sql)) {}

Query::~Query()
{
    try {
        close();
    } catch (...) {
    }
}

void Query::setSql(const QStringList& lines)
{
    if (lines == sql_) return;
    close();
    unprepare();
    sql_ = lines;
    ++revision_;
}

void Query::setSqlLine(int index, const QString& line)
{
    QStringList lines = sql_;
    while (lines.size() <= index) lines.append(QString());
    lines[index] = line;
    setSql(lines);
}

void Query::unprepare() { impl_.reset(); }

QStringList Query::paramNames()
{
    QStringList unique;
    for (const QString& n : parseParams(sql_.join(u'\n')).names)
        if (!unique.contains(n)) unique.append(n);
    return unique;
}

bool Query::hasParam(const QString& name) { return paramNames().contains(name.toUpper()); }

void Query::setParam(const QString& name, const Value& value)
{
    ++revision_;
    QString key = name.toUpper();
    for (auto& p : params_) {
        if (p.first == key) {
            p.second = value;
            return;
        }
    }
    params_.emplace_back(key, value);
}

Value Query::param(const QString& name) const
{
    QString key = name.toUpper();
    for (const auto& p : params_)
        if (p.first == key) return p.second;
    return {};
}

void Query::prepare()
{
    if (impl_) return;
    ParsedSql parsed = parseParams(sql_.join(u'\n'));
    QByteArray text = Attachment::encode(parsed.text);
    auto impl = std::make_unique<Impl>();
    impl->names = parsed.names;
    fb::Status st;
    try {
        impl->stmt = attachment_.handle()->prepare(st.get(), transaction_.handle(), static_cast<unsigned>(text.size()),
                                                   text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        impl->type = impl->stmt->getType(st.get());
        impl->inMeta = impl->stmt->getInputMetadata(st.get());
        impl->outMeta = impl->stmt->getOutputMetadata(st.get());
        impl->inBuf.assign(impl->inMeta->getMessageLength(st.get()), 0);
        impl->outBuf.assign(impl->outMeta->getMessageLength(st.get()), 0);
        unsigned count = impl->outMeta->getCount(st.get());
        impl->fields.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            FieldInfo& f = impl->fields[i];
            const char* alias = impl->outMeta->getAlias(st.get(), i);
            const char* rel = impl->outMeta->getRelation(st.get(), i);
            f.name = Attachment::decode(alias, static_cast<qsizetype>(std::strlen(alias)));
            f.relation = Attachment::decode(rel, static_cast<qsizetype>(std::strlen(rel)));
            f.sqlType = static_cast<int>(impl->outMeta->getType(st.get(), i)) & ~1;
            f.subType = impl->outMeta->getSubType(st.get(), i);
            f.scale = impl->outMeta->getScale(st.get(), i);
            f.length = impl->outMeta->getLength(st.get(), i);
            f.nullable = impl->outMeta->isNullable(st.get(), i);
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    impl_ = std::move(impl);
}

bool Query::isSelect()
{
    prepare();
    return impl_->type == isc_info_sql_stmt_select || impl_->type == isc_info_sql_stmt_select_for_upd;
}

// ---------------------------------------------------------------------------------
// Binding

namespace {

std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

[[noreturn]] void badParam(const QString& name, const Value& v)
{
    throw Error(QStringLiteral("A(z) %1 paraméter értéke nem megfelelő: %2").arg(name, displayText(v)));
}

// The value as an integer scaled by 10^-scale (scale is 0 or negative).
std::int64_t scaledInteger(const QString& name, const Value& v, int scale)
{
    if (scale == -2) {
        if (auto m = toMoney(v)) return m->cents();
        badParam(name, v);
    }
    if (scale == 0) {
        if (auto i = toInt(v)) return *i;
        if (auto d = toDouble(v)) return std::llround(*d);
        badParam(name, v);
    }
    if (auto p = std::get_if<qint64>(&v)) return *p * pow10(-scale);
    if (auto p = std::get_if<Money>(&v)) {
        int s = -scale;
        return s >= 2 ? p->cents() * pow10(s - 2) : p->cents() / pow10(2 - s);
    }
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
    return fb::util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                  static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y = 0, m = 0, day = 0;
    fb::util()->decodeDate(d, &y, &m, &day);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h = 0, m = 0, s = 0, frac = 0;
    fb::util()->decodeTime(t, &h, &m, &s, &frac);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(frac / 10));
}

}  // namespace

void Query::bindInput()
{
    Impl& im = *impl_;
    fb::Status st;
    unsigned count = im.inMeta->getCount(st.get());
    std::fill(im.inBuf.begin(), im.inBuf.end(), 0);
    for (unsigned i = 0; i < count; ++i) {
        const QString name = i < static_cast<unsigned>(im.names.size()) ? im.names[static_cast<int>(i)] : QString();
        Value v = param(name);
        unsigned char* data = im.inBuf.data() + im.inMeta->getOffset(st.get(), i);
        auto* nullInd = reinterpret_cast<short*>(im.inBuf.data() + im.inMeta->getNullOffset(st.get(), i));
        if (db::isNull(v)) {
            *nullInd = -1;
            continue;
        }
        *nullInd = 0;
        const unsigned type = im.inMeta->getType(st.get(), i) & ~1u;
        const int scale = im.inMeta->getScale(st.get(), i);
        const unsigned len = im.inMeta->getLength(st.get(), i);
        switch (type) {
            case SQL_VARYING:
            case SQL_TEXT: {
                std::optional<QString> s = toText(v);
                if (auto m = std::get_if<Money>(&v)) s = m->toPlainString();
                QByteArray bytes = Attachment::encode(*s);
                if (static_cast<unsigned>(bytes.size()) > len)
                    throw Error(
                        QStringLiteral("A szöveg túl hosszú (legfeljebb %1 karakter fér el): %2").arg(len).arg(*s));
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
                data[0] = *b ? 1 : 0;
                break;
            }
            case SQL_BLOB: {
                QByteArray bytes;
                if (auto p = std::get_if<QByteArray>(&v))
                    bytes = *p;
                else
                    bytes = Attachment::encode(*toText(v));
                ISC_QUAD id{};
                try {
                    IBlob* blob = attachment_.handle()->createBlob(st.get(), transaction_.handle(), &id, 0, nullptr);
                    qsizetype pos = 0;
                    while (pos < bytes.size()) {
                        auto chunk = static_cast<unsigned>(std::min<qsizetype>(bytes.size() - pos, 32000));
                        blob->putSegment(st.get(), chunk, bytes.constData() + pos);
                        pos += chunk;
                    }
                    blob->close(st.get());
                } catch (const FbException& e) {
                    throw fb::toError(e);
                }
                std::memcpy(data, &id, sizeof id);
                break;
            }
            default:
                throw Error(
                    QStringLiteral("Nem kezelt paraméter típus (%1) a(z) %2 paraméternél.").arg(type).arg(name));
        }
    }
}

void Query::readRow()
{
    Impl& im = *impl_;
    fb::Status st;
    const unsigned count = static_cast<unsigned>(im.fields.size());
    row_.assign(count, Value{});
    for (unsigned i = 0; i < count; ++i) {
        const FieldInfo& f = im.fields[i];
        const unsigned char* data = im.outBuf.data() + im.outMeta->getOffset(st.get(), i);
        short nullInd = 0;
        std::memcpy(&nullInd, im.outBuf.data() + im.outMeta->getNullOffset(st.get(), i), sizeof nullInd);
        if (nullInd) continue;
        Value& out = row_[i];
        switch (f.sqlType) {
            case SQL_VARYING: {
                unsigned short l = 0;
                std::memcpy(&l, data, sizeof l);
                out = Attachment::decode(reinterpret_cast<const char*>(data + sizeof l), l);
                break;
            }
            case SQL_TEXT:
                out = Attachment::decode(reinterpret_cast<const char*>(data), f.length);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                std::int64_t x = 0;
                if (f.sqlType == SQL_SHORT) {
                    std::int16_t s;
                    std::memcpy(&s, data, sizeof s);
                    x = s;
                } else if (f.sqlType == SQL_LONG) {
                    std::int32_t s;
                    std::memcpy(&s, data, sizeof s);
                    x = s;
                } else {
                    std::memcpy(&x, data, sizeof x);
                }
                if (f.scale == 0)
                    out = static_cast<qint64>(x);
                else if (f.scale == -2)
                    out = Money::fromCents(x);
                else if (f.scale == -1)
                    out = Money::fromCents(x * 10);
                else
                    out = static_cast<double>(x) / static_cast<double>(pow10(-f.scale));
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, data, sizeof x);
                out = static_cast<double>(x);
                break;
            }
            case SQL_DOUBLE: {
                double x;
                std::memcpy(&x, data, sizeof x);
                out = x;
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, data, sizeof ts);
                out = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, data, sizeof d);
                out = decodeDate(d);
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, data, sizeof t);
                out = decodeTime(t);
                break;
            }
            case SQL_BOOLEAN:
                out = data[0] != 0;
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, data, sizeof id);
                QByteArray bytes;
                try {
                    IBlob* blob = attachment_.handle()->openBlob(st.get(), transaction_.handle(), &id, 0, nullptr);
                    char buf[32768];
                    for (;;) {
                        unsigned got = 0;
                        int rc = blob->getSegment(st.get(), sizeof buf, buf, &got);
                        if (rc == IStatus::RESULT_NO_DATA) break;
                        bytes.append(buf, got);
                    }
                    blob->close(st.get());
                } catch (const FbException& e) {
                    throw fb::toError(e);
                }
                if (f.subType == 1)
                    out = Attachment::decode(bytes.constData(), bytes.size());
                else
                    out = bytes;
                break;
            }
            default:
                break;  // types the program never selects stay NULL
        }
    }
}

// ---------------------------------------------------------------------------------
// Running

void Query::open()
{
    close();
    prepare();
    if (!isSelect()) throw Error(QStringLiteral("A lekérdezés nem ad vissza sorokat."));
    bindInput();
    fb::Status st;
    try {
        IResultSet* rs = impl_->stmt->openCursor(st.get(), transaction_.handle(), impl_->inMeta, impl_->inBuf.data(),
                                                 impl_->outMeta, 0);
        cursor_ = rs;
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    transaction_.queryOpened();
    countedOpen_ = true;
    eof_ = false;
    next();
}

bool Query::next()
{
    if (!cursor_) {
        eof_ = true;
        return false;
    }
    auto* rs = static_cast<IResultSet*>(cursor_);
    fb::Status st;
    try {
        if (rs->fetchNext(st.get(), impl_->outBuf.data()) == IStatus::RESULT_OK) {
            readRow();
            return true;
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    eof_ = true;
    return false;
}

void Query::execute()
{
    close();
    prepare();
    if (isSelect()) {
        open();
        return;
    }
    bindInput();
    fb::Status st;
    try {
        bool hasOutput = !impl_->fields.empty();
        impl_->stmt->execute(st.get(), transaction_.handle(), impl_->inMeta, impl_->inBuf.data(),
                             hasOutput ? impl_->outMeta : nullptr, hasOutput ? impl_->outBuf.data() : nullptr);
        rowsAffected_ = static_cast<qint64>(impl_->stmt->getAffectedRecords(st.get()));
        if (hasOutput) {
            readRow();
            singletonRow_ = true;
            eof_ = false;
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
}

void Query::close()
{
    if (cursor_) {
        auto* rs = static_cast<IResultSet*>(cursor_);
        cursor_ = nullptr;
        fb::Status st;
        try {
            rs->close(st.get());
        } catch (...) {
            rs->release();
        }
    }
    singletonRow_ = false;
    eof_ = true;
    row_.clear();
    if (countedOpen_) {
        countedOpen_ = false;
        transaction_.queryClosed();
    }
}

// ---------------------------------------------------------------------------------
// Fields

const std::vector<FieldInfo>& Query::fields()
{
    prepare();
    return impl_->fields;
}

int Query::fieldCount() { return static_cast<int>(fields().size()); }

const FieldInfo& Query::field(int index) { return fields().at(static_cast<size_t>(index)); }

int Query::fieldIndex(const QString& name)
{
    const auto& f = fields();
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const Value& Query::valueAt(int index) const
{
    static const Value null;
    if (index < 0 || static_cast<size_t>(index) >= row_.size()) return null;
    return row_[static_cast<size_t>(index)];
}

const Value& Query::value(const QString& name)
{
    int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Ismeretlen mező: %1").arg(name));
    return valueAt(i);
}

}  // namespace db
