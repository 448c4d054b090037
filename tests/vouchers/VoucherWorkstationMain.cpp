// One workstation of the several-workstation test: records COUNT vouchers into PAD.
//   voucher_workstation DATABASE PAD COUNT
// Prints the number of saves that were refused and submitted again.

#include "VoucherWorkload.h"

#include "db/Error.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: voucher_workstation DATABASE PAD COUNT\n");
        return 2;
    }
    db::Attachment::prepareEnvironment();
    db::Attachment::Options options;
    options.database = args[1];
    try {
        testsupport::VoucherWorkstation ws(options, args[2].toLongLong());
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i) ws.recordVoucher(QDate::currentDate(), common::Money::fromUnits(100));
        std::printf("%d\n", ws.refusals);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
