#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

class Attachment;
class Transaction;

// Runs an SQL script given as lines.
//
// Statements end with the current terminator, ";" at first; "SET TERM ^ ;" switches to
// "^" (so a procedure body with its inner semicolons goes through as one statement) and
// "SET TERM ; ^" back. A data-definition statement runs in a transaction of its own that
// is committed at once (rolled back if it fails); everything else runs in the given
// transaction, which a "commit" statement commits. The first failing statement stops
// the script with its db::Error; what ran before it keeps its effect.
class ScriptRunner {
public:
    enum class Kind { Ddl, Dml, Commit, SetTerm, Ignored };
    struct Statement {
        QString text;
        Kind kind;
    };

    ScriptRunner(Attachment& attachment, Transaction& transaction);
    void run(const QStringList& lines);

    // The statements of a script in order, terminators removed.
    static std::vector<Statement> split(const QStringList& lines);

private:
    Attachment& attachment_;
    Transaction& transaction_;
};

}  // namespace db
