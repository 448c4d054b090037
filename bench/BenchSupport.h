#pragma once

// What every benchmark program uses: a clock, its figures written line by line as they
// come, and a script run in one committed transaction.

#include "db/Attachment.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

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

// A benchmark's database: created with the demo data and filled by `fill` (untimed) when
// it does not exist yet, reused as it is otherwise.
inline void createIfMissing(const db::Attachment::Options& options, const std::function<void(db::Attachment&)>& fill)
{
    if (QFileInfo::exists(options.database)) return;
    QDir().mkpath(QFileInfo(options.database).absolutePath());
    db::createDatabase(options, true);
    db::Attachment att(options);
    fill(att);
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace bench
