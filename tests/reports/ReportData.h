/*
 * Writes vouchers, item lines and extra desks and pads into a test database as SQL INSERT
 * statements. Voucher and Item carry defaults so that callers, using positional brace
 * initialisation in declaration order, name only the leading fields that differ; reordering the
 * fields would silently change existing calls. sqlText and sqlMoney turn values into SQL literals
 * for the statement builders. voucherSql derives direction and number from the pad's parity.
 */
#pragma once

// Vouchers and item lines written straight into a test database, for the listings,
// exports and closings to find.

#include "TestDb.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reportdata {

struct Voucher {
    int id;
    int tomb;  // 1 income, 2 expense (demo pads of desk 1)
    int serial;
    QDate date;
    qint64 cents;
    int partner = 1;
    int cashier = 1;
    int elo = 1;
    // Callers set this through the ninth brace position to insert already-closed vouchers.
    int lezart = 0;
    int ceg = 1;
};

struct Item {
    int id;
    int voucher;
    qint64 cents;
    QString jogcim = QStringLiteral("Irodaszer");
    QString fokonyv = QStringLiteral("5121");
    QString szamla = QString();
    QString ktg = QString();
    int afa = 1;
    int elo = 1;
};

inline QString sqlText(const QString& s)
{
    // A null QString becomes NULL, while an empty but non-null one becomes a pair of quotes.
    // Embedded quotes are doubled: O'x gives 'O''x'.
    return s.isNull() ? QStringLiteral("NULL") : u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}
inline QString sqlMoney(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    // Works on the magnitude so that the sign appears only once. For example, -12345 gives a =
    // 12345 and the text -123.45, while 5 gives 0.05.
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

// The direction and number prefix follow the pad: odd pads income, even pads expense.
inline QString voucherSql(const Voucher& v)
{
    const int irany = v.tomb % 2 == 1 ? 1 : -1;
    // Pad 2, serial 2 and year 2008 give K/000000002/2008: the serial is zero-filled to 9 digits.
    const QString number =
        QStringLiteral("%1/%2/%3").arg(irany == 1 ? "B" : "K").arg(v.serial, 9, 10, QChar(u'0')).arg(v.date.year());
    // NETTO and AFA are always inserted as 0, so these vouchers carry no VAT split.
    return QStringLiteral(
               "INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, "
               "BIZONYLATSZAM, BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA, NETTO, AFA) "
               "VALUES (%1, %2, %3, %4, '%5', '%6', %7, %8, %9, %10, %11, %12, 0, 0);")
        .arg(v.id)
        .arg(v.cashier)
        .arg(v.tomb)
        .arg(v.partner)
        .arg(v.date.toString(Qt::ISODate))
        .arg(number)
        .arg(v.serial)
        .arg(v.elo)
        .arg(v.lezart)
        .arg(v.ceg)
        .arg(sqlMoney(v.cents))
        .arg(irany);
}

inline QString itemSql(const Item& i)
{
    return QStringLiteral(
               "INSERT INTO BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, NETTO, "
               "AFA, "
               "JOGCIM_NEV, JOGCIIM_FOKONYV, ELO, SZAMLASZAM, KTGHELY) "
               "VALUES (%1, 2, %2, %3, %4, 0, 0, %5, %6, %7, %8, %9);")
        .arg(i.id)
        .arg(i.afa)
        .arg(i.voucher)
        .arg(sqlMoney(i.cents))
        .arg(sqlText(i.jogcim), sqlText(i.fokonyv))
        .arg(i.elo)
        .arg(sqlText(i.szamla), sqlText(i.ktg));
}

// A second desk (2, "Fiók pénztár", forint) with its income pad 3 and expense pad 4,
// and a euro income pad 5 on desk 1.
inline QStringList moreDesksSql()
{
    return {
        "INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) VALUES (2, 1, 1, 'Fiók pénztár', "
        "1);",
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
        "ELO, "
        "BIZONYLAT_IRANYA, NEV) VALUES (3, 1, 2, 1, 'FB', '2008', 0, 1, 1, 'Fiók bevételi');",
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
        "ELO, "
        "BIZONYLAT_IRANYA, NEV) VALUES (4, 1, 2, 1, 'FK', '2008', 0, 1, -1, 'Fiók kiadási');",
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
        "ELO, "
        "BIZONYLAT_IRANYA, NEV) VALUES (5, 1, 1, 2, 'EB', '2008', 0, 1, 1, 'Euró bevételi');",
    };
}

}  // namespace reportdata
