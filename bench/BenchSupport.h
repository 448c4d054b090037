#pragma once

// What every benchmark program uses: a clock, its figures written line by line as they
// come, and a script run in one committed transaction.

#include "db/Attachment.h"
#include "db/Transaction.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void out(const QString& s)
{
    std::fprintf(stdout, "%s\n", s.toLocal8Bit().constData());
    std::fflush(stdout);
}

inline void execute(db::Attachment& att, const QStringList& statements)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
    for (const QString& s : statements) att.executeImmediate(tr, s);
    tr.commit();
}

}  // namespace bench
