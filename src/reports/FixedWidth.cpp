#include "reports/FixedWidth.h"

namespace reports {

QString FixedWidth(const QString& text, int width, bool leftAligned, QChar fill)
{
    if (text.size() >= width) return text.left(width);
    return leftAligned ? text.leftJustified(width, fill) : text.rightJustified(width, fill);
}

QString ledgerHeaderLine() { return FixedWidth(QStringLiteral("VERSION"), 32, true, u' ') + QStringLiteral("42001"); }

namespace {
QString clean(const QString& text)
{
    QString t = text;
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    return t;
}
QString text(const QString& value, int width) { return FixedWidth(clean(value), width, true, u' '); }
QString zeros(qint64 number, int width) { return FixedWidth(QString::number(number), width, false, u'0'); }
QString blanks(int width) { return QString(width, u' '); }
QString repeat(QChar c, int width) { return QString(width, c); }
}  // namespace

QString ledgerRecordLine(const LedgerItem& item, const QString& feladoKod)
{
    const QDate& d = item.datum;
    const QString year = QString::number(d.year());
    const QString yyyy = FixedWidth(year, 4, true, u' ');
    const QString mm = zeros(d.month(), 2);
    const QString dd = zeros(d.day(), 2);
    const QString yy = QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'));

    const bool negative = item.brutto.isNegative();
    // Thousandths of the currency unit: hundredths times ten is exact.
    const qint64 thousandths = item.brutto.abs().cents() * 10;
    bool credit = item.irany == 1;
    if (negative) credit = !credit;

    const QString currency = item.devizaKod.toUpper() == u"HUF" ? QString() : item.devizaKod;

    QString r;
    r.reserve(kLedgerRecordWidth);
    r += text(item.fokonyv, 15);                                               // 1
    r += FixedWidth(year + u'0' + QString::number(d.month()), 5, true, u' ');  // 2
    r += mm;                                                                   // 3
    r += yyyy;                                                                 // 4
    r += mm;                                                                   // 5
    r += dd;                                                                   // 6
    r += QStringLiteral("  L");                                                // 7
    r += blanks(14);                                                           // 8
    r += zeros(thousandths, 18);                                               // 9
    r += credit ? QStringLiteral("C ") : QStringLiteral("D ");                 // 10
    r += QStringLiteral("GENCA");                                              // 11
    r += text(feladoKod, 5);                                                   // 12
    r += text(item.szamlaszam, 15);                                            // 13
    r += text(item.jogcimNev, 25);                                             // 14
    r += repeat(u'0', 15);                                                     // 15
    r += yyyy;                                                                 // 16
    r += mm;                                                                   // 17
    r += dd;                                                                   // 18
    r += blanks(15);                                                           // 19
    r += repeat(u'0', 15);                                                     // 20
    r += blanks(16);                                                           // 21
    r += text(currency, 5);                                                    // 22
    r += repeat(u'0', 18);                                                     // 23
    r += repeat(u'0', 18);                                                     // 24
    r += blanks(1);                                                            // 25
    r += QStringLiteral("00000");                                              // 26
    r += blanks(8);                                                            // 27
    r += text(item.ktghely, 15);                                               // 28
    r += text(item.afakod, 15);                                                // 29
    r += blanks(15 * 3);                                                       // 30–32
    r += text(yy + mm, 15);                                                    // 33
    r += blanks(15 * 4);                                                       // 34–37
    r += QStringLiteral("00000000");                                           // 38
    r += blanks(2);                                                            // 39
    r += QStringLiteral("00000");                                              // 40
    r += blanks(3);                                                            // 41
    r += blanks(15);                                                           // 42
    r += blanks(88);                                                           // 43
    return r;
}

}  // namespace reports
