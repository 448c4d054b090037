#include "setup/Identifiers.h"

#include <QList>
#include <QRegularExpression>

namespace setup {

namespace {

QString digitsOnly(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    return digits;
}

// The weighted sum the Hungarian check digits are computed with: 9, 7, 3, 1 repeated.
int weightedSum(const QString& digits)
{
    static const int weights[] = {9, 7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) sum += digits.at(i).digitValue() * weights[i % 4];
    return sum;
}

}  // namespace

QString taxNumberProblem(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression form(QStringLiteral("^(\\d{8})-?(\\d)-?(\\d{2})$"));
    const auto m = form.match(t);
    if (!m.hasMatch())
        return QStringLiteral("Az adószám formája nem jó: „%1”. Helyesen például: 12345676-2-41.").arg(t);
    const QString base = m.captured(1);
    const int check = (10 - weightedSum(base.left(7)) % 10) % 10;
    if (base.at(7).digitValue() != check)
        return QStringLiteral(
                   "Az adószám ellenőrző számjegye hibás: „%1” (a törzsszám nyolcadik számjegye "
                   "%2 kellene legyen). Kérem ellenőrizze az adószámot!")
            .arg(t)
            .arg(check);
    const int vat = m.captured(2).toInt();
    if (vat < 1 || vat > 5)
        return QStringLiteral("Az adószám áfakódja (kilencedik számjegye) csak 1–5 lehet: „%1”.").arg(t);
    const int county = m.captured(3).toInt();
    const bool countyKnown =
        (county >= 2 && county <= 20) || county == 22 || (county >= 41 && county <= 44) || county == 51;
    if (!countyKnown)
        return QStringLiteral("Az adószám területi kódja (utolsó két számjegye) nem létező: „%1”.").arg(t);
    return {};
}

QString normalizedTaxNumber(const QString& text)
{
    const QString d = digitsOnly(text);
    if (d.size() != 11) return text.trimmed();
    return d.left(8) + u'-' + d.mid(8, 1) + u'-' + d.right(2);
}

QString bankAccountProblem(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression form(QStringLiteral("^\\d{8}(-?\\d{8}){1,2}$"));
    if (!form.match(t).hasMatch())
        return QStringLiteral(
                   "A bankszámlaszám formája nem jó: „%1”. Helyesen 2×8 vagy 3×8 számjegy, "
                   "például: 11773016-01234565.")
            .arg(t);
    const QString d = digitsOnly(t);
    if (weightedSum(d.left(8)) % 10 != 0)
        return QStringLiteral(
                   "A bankszámlaszám első nyolc számjegyének ellenőrző számjegye hibás: „%1”. "
                   "Kérem ellenőrizze a számlaszámot!")
            .arg(t);
    if (weightedSum(d.mid(8)) % 10 != 0)
        return QStringLiteral(
                   "A bankszámlaszám második részének ellenőrző számjegye hibás: „%1”. "
                   "Kérem ellenőrizze a számlaszámot!")
            .arg(t);
    return {};
}

QString normalizedBankAccount(const QString& text)
{
    const QString d = digitsOnly(text);
    if (d.size() != 16 && d.size() != 24) return text.trimmed();
    QStringList groups;
    for (qsizetype i = 0; i < d.size(); i += 8) groups << d.mid(i, 8);
    return groups.join(u'-');
}

}  // namespace setup
