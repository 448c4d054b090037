#include "db/Query.h"

namespace db {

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

}  // namespace db
