// One workstation of the several-workstation tests: records COUNT vouchers into PAD.
//   voucher_workstation DATABASE PAD COUNT [--progress] [--every MS] [--amount FT] [--one-unit]
// With --every it starts a voucher about every MS milliseconds, as a cashier does between
// customers: the first after a random part of MS, then each after between half and one
// and a half MS (at once when a save took longer), so that workstations started together
// do not keep saving in step. Without it, one voucher after the other.
// Prints the number of saves that were refused and submitted again. With --progress it
// reports as it goes instead, one line each, flushed at once so that a parent that kills
// it or times it reads every line written before:
//   ready <clock ns>                     connected, about to record the first voucher
//   voucher <ID> <clock ns> <ms> <header ms> <balance ms> <items ms>   one voucher saved
//   refused <n>                          all done
// The clock is the system's monotonic clock, comparable between processes.
// With --one-unit each voucher is written as the window writes a new one (header, serial
// and line in one unit) and a voucher refused because the desk would go below zero is
// given up; it then prints "<refused and submitted again> <given up>". --amount sets the
// line's amount (100 by default).

#include "VoucherWorkload.h"

#include "db/Error.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
long long clockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool progress = args.removeAll(QStringLiteral("--progress")) > 0;
    const bool oneUnit = args.removeAll(QStringLiteral("--one-unit")) > 0;
    int everyMs = 0;
    if (const auto at = args.indexOf(QStringLiteral("--every")); at > 0 && at + 1 < args.size()) {
        everyMs = args[at + 1].toInt();
        args.remove(at, 2);
    }
    qint64 amount = 100;
    if (const auto at = args.indexOf(QStringLiteral("--amount")); at > 0 && at + 1 < args.size()) {
        amount = args[at + 1].toLongLong();
        args.remove(at, 2);
    }
    if (args.size() != 4 || everyMs < 0) {
        std::fprintf(stderr,
                     "usage: voucher_workstation DATABASE PAD COUNT [--progress] [--every MS] [--amount FT] "
                     "[--one-unit]\n");
        return 2;
    }
    db::Attachment::prepareEnvironment();
    db::Attachment::Options options;
    options.database = args[1];
    try {
        testsupport::VoucherWorkstation ws(options, args[2].toLongLong());
        const int count = args[3].toInt();
        if (progress) {
            std::printf("ready %lld\n", clockNs());
            std::fflush(stdout);
        }
        int givenUp = 0;
        auto* random = QRandomGenerator::global();
        auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(everyMs ? random->bounded(everyMs) : 0);
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(everyMs ? everyMs / 2 + random->bounded(everyMs) : 0);
            const auto start = std::chrono::steady_clock::now();
            if (oneUnit) {
                if (!ws.recordVoucherInOneUnit(QDate::currentDate(), common::Money::fromUnits(amount))) ++givenUp;
                continue;
            }
            const qint64 id = ws.recordVoucher(QDate::currentDate(), common::Money::fromUnits(amount));
            if (!progress) continue;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("voucher %lld %lld %.3f %.3f %.3f %.3f\n", static_cast<long long>(id), clockNs(), ms,
                        ws.last.headerMs, ws.last.balanceMs, ws.last.itemsMs);
            std::fflush(stdout);
        }
        if (oneUnit)
            std::printf("%d %d\n", ws.refusals, givenUp);
        else
            std::printf(progress ? "refused %d\n" : "%d\n", ws.refusals);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
