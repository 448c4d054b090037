#include "db/Value.h"

#include <cmath>

namespace db {

std::optional<qint64> toInt(const Value& v)
{
    if (auto p = std::get_if<qint64>(&v)) return *p;
    if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    if (auto p = std::get_if<double>(&v)) return static_cast<qint64>(std::llround(*p));
    if (auto p = std::get_if<Money>(&v)) {
        if (p->cents() % 100 != 0) return std::nullopt;
        return p->cents() / 100;
    }
    if (auto p = std::get_if<QString>(&v)) {
        bool ok = false;
        qint64 r = p->trimmed().toLongLong(&ok);
        if (ok) return r;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> toDouble(const Value& v)
{
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<qint64>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1.0 : 0.0;
    if (auto p = std::get_if<Money>(&v)) return p->toDouble();
    if (auto p = std::get_if<QString>(&v)) {
        QString s = p->trimmed();
        s.replace(u',', u'.');
        bool ok = false;
        double r = s.toDouble(&ok);
        if (ok) return r;
    }
    return std::nullopt;
}

std::optional<Money> toMoney(const Value& v)
{
    if (auto p = std::get_if<Money>(&v)) return *p;
    if (auto p = std::get_if<qint64>(&v)) return Money::fromUnits(*p);
    if (auto p = std::get_if<double>(&v)) return Money::fromDouble(*p);
    if (auto p = std::get_if<QString>(&v)) return Money::parse(*p);
    return std::nullopt;
}

std::optional<QString> toText(const Value& v)
{
    if (isNull(v)) return std::nullopt;
    return displayText(v);
}

std::optional<QDateTime> toDateTime(const Value& v)
{
    if (auto p = std::get_if<QDateTime>(&v)) return *p;
    if (auto p = std::get_if<QDate>(&v)) return QDateTime(*p, QTime(0, 0));
    if (auto p = std::get_if<QString>(&v)) {
        QDateTime d = QDateTime::fromString(*p, Qt::ISODateWithMs);
        if (d.isValid()) return d;
        QDate dd = QDate::fromString(*p, Qt::ISODate);
        if (dd.isValid()) return QDateTime(dd, QTime(0, 0));
    }
    return std::nullopt;
}

std::optional<QDate> toDate(const Value& v)
{
    if (auto d = toDateTime(v)) return d->date();
    return std::nullopt;
}

QString displayText(const Value& v)
{
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const { return b ? QStringLiteral("1") : QStringLiteral("0"); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(const Money& m) const { return m.toPlainString(); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QDateTime& d) const { return d.toString(Qt::ISODateWithMs); }
        QString operator()(const QDate& d) const { return d.toString(Qt::ISODate); }
        QString operator()(const QTime& t) const { return t.toString(Qt::ISODateWithMs); }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b.toHex()); }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace db
