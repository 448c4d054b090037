/*
 * Splits typed text into runs of ASCII digits and reads them as year, month and day. The text is
 * either one run of six or eight digits cut from the right, or three separate runs. Any character
 * other than a digit, blank, dot, dash or slash rejects it.
 */
#include "reports/DateInput.h"

#include <QStringList>

namespace reports {

namespace {
int yearWithEpoch(const QString& digits)
{
    const int y = digits.toInt();
    // A two-digit year turns at 50: "49" gives 2049 and "50" gives 1950.
    if (digits.size() > 2) return y;
    return y >= 50 ? 1900 + y : 2000 + y;
}
}  // namespace

std::optional<QDate> parseDate(const QString& text)
{
    QStringList groups;
    QString current;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            current.append(c);
        } else {
            if (!current.isEmpty()) groups << current;
            current.clear();
            // Only blanks, dots, dashes and slashes separate the parts.
            if (!(c.isSpace() || c == u'.' || c == u'-' || c == u'/')) return std::nullopt;
        }
    }
    if (!current.isEmpty()) groups << current;

    QString y, m, d;
    // Month and day are always the last four digits: "080305" has a year length of 2, giving "08",
    // "03" and "05".
    if (groups.size() == 1 && (groups[0].size() == 8 || groups[0].size() == 6)) {
        const QString& g = groups[0];
        const int yl = g.size() - 4;
        y = g.left(yl);
        m = g.mid(yl, 2);
        d = g.mid(yl + 2, 2);
    } else if (groups.size() == 3) {
        y = groups[0];
        m = groups[1];
        d = groups[2];
    } else {
        return std::nullopt;
    }
    if (y.size() == 3 || y.size() > 4 || m.size() > 2 || d.size() > 2) return std::nullopt;
    const QDate date(yearWithEpoch(y), m.toInt(), d.toInt());
    // QDate refuses a month of 13 or a 30 February instead of rolling them over.
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace reports
