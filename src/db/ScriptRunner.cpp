/*
 * Splits a script into statements and runs them by kind. split joins the lines and scans character
 * by character. It copies quoted strings and comments into the current statement untouched, so a
 * terminator inside them never ends it. At each terminator it trims the statement and classifies
 * it, and a SET TERM changes the terminator for the rest of the text. run then executes each
 * statement according to its kind.
 */
#include "db/ScriptRunner.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace db {

ScriptRunner::ScriptRunner(Attachment& attachment, Transaction& transaction)
    : attachment_(attachment), transaction_(transaction)
{
}

namespace {

// The statement without leading blanks and comments, for telling its kind.
QString leadingText(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    for (;;) {
        while (i < n && s[i].isSpace()) ++i;
        if (i + 1 < n && s[i] == u'-' && s[i + 1] == u'-') {
            qsizetype j = s.indexOf(u'\n', i);
            i = j < 0 ? n : j + 1;
        } else if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') {
            qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else {
            break;
        }
    }
    // E.g. "-- x\n  CREATE TABLE T" gives "CREATE TABLE T".
    return s.mid(i).trimmed();
}

ScriptRunner::Kind classify(const QString& body, QString* newTerm)
{
    // The body has no terminator left. With ";" active, "SET TERM ^ ;" arrives as "SET TERM ^",
    // capturing "^". With "^" active, "SET TERM ; ^" arrives as "SET TERM ;".
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto m = setTerm.match(body);
    if (m.hasMatch()) {
        *newTerm = m.captured(1);
        return ScriptRunner::Kind::SetTerm;
    }
    const QString upper = body.toUpper();
    // The kind is decided by the first word.
    const QString first = upper.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    if (first == u"COMMIT") return ScriptRunner::Kind::Commit;
    if (first == u"CREATE" || first == u"ALTER" || first == u"DROP" || first == u"RECREATE" || first == u"DECLARE" ||
        first == u"COMMENT" || first == u"GRANT" || first == u"REVOKE")
        return ScriptRunner::Kind::Ddl;
    if (first == u"SET") {
        // Among SET statements, only generator and statistics setting count as definitions.
        if (upper.startsWith(QStringLiteral("SET GENERATOR")) || upper.startsWith(QStringLiteral("SET STATISTICS")))
            return ScriptRunner::Kind::Ddl;
        return ScriptRunner::Kind::Ignored;  // SET NAMES, SET SQL DIALECT, SET AUTODDL
    }
    // Everything else, e.g. insert, update or execute procedure, runs as data work.
    return ScriptRunner::Kind::Dml;
}

}  // namespace

std::vector<ScriptRunner::Statement> ScriptRunner::split(const QStringList& lines)
{
    std::vector<Statement> out;
    const QString text = lines.join(u'\n');
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto finish = [&]() {
        QString body = leadingText(current);
        current.clear();
        // Empty statements, e.g. from ";;" or comment-only text, are dropped.
        if (body.isEmpty()) return;
        QString newTerm;
        Kind k = classify(body, &newTerm);
        // The new terminator applies from the text after this statement.
        if (k == Kind::SetTerm) term = newTerm;
        out.push_back({body, k});
    };
    while (i < n) {
        QChar c = text[i];
        // A doubled quote is an escape, so 'it''s' stays one literal; an unclosed quote runs to
        // the end of the text.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current.append(text.mid(i, j - i + 1));
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // A line comment is copied up to, not including, its newline.
            qsizetype j = text.indexOf(u'\n', i);
            if (j < 0) j = n;
            current.append(text.mid(i, j - i));
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current.append(text.mid(i, j - i));
            i = j;
        } else if (text.mid(i, term.size()) == term) {
            finish();
            i += term.size();
        } else {
            current.append(c);
            ++i;
        }
    }
    // A last statement without a terminator is still kept.
    finish();
    return out;
}

void ScriptRunner::run(const QStringList& lines)
{
    for (const Statement& s : split(lines)) {
        switch (s.kind) {
            case Kind::SetTerm:
            case Kind::Ignored:
                break;
            case Kind::Commit:
                // Definitions are committed one by one already; this ends the data work.
                transaction_.commit();
                break;
            case Kind::Ddl: {
                // Each definition gets its own transaction, committed at once, so later statements
                // can use the object.
                Transaction ddl(attachment_, Transaction::Profile::ClientDefault, false);
                try {
                    attachment_.executeImmediate(ddl, s.text);
                    ddl.commit();
                } catch (...) {
                    // A failing rollback is ignored so that the original error propagates.
                    try {
                        ddl.rollback();
                    } catch (...) {
                    }
                    throw;
                }
                break;
            }
            case Kind::Dml:
                // Runs in the shared transaction, which only a "commit" statement or the caller
                // commits.
                attachment_.executeImmediate(transaction_, s.text);
                break;
        }
    }
}

}  // namespace db
