// Timing of the heavy printing paths: the spreadsheet export of 100,000 rows × 7
// fields, a 2,000-page list laid out and written as a PDF, and the memory the preview's
// pages take for a cash report of 22,000 pages. Prints the times and sizes.
//
//   bench_printing [xlsx|pdf|memory]     default: all three

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/DbGrid.h"
#include "printing/GridRows.h"
#include "printing/Report.h"
#include "printing/XlsxExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

using namespace printing;

namespace {

// The resident memory of this process, in MB (Linux).
double rssMb()
{
    // Reads the VmRSS line, which gives kB: for "VmRSS:   204800 kB", std::stod skips the leading
    // blanks of "   204800 kB" and stops at the space, so 204800 / 1024 = 200 MB.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    // No VmRSS line, or no /proc file at all, gives 0, so a memory difference printed off Linux is
    // 0.
    return 0;
}

// Cash report rows made up from the row number as they are asked for, so that only the
// pages take memory.
class MadeUpRows final : public RowSource {
public:
    // count is the only state besides the current row; each field value is rebuilt from the row
    // number on every fieldText call.
    explicit MadeUpRows(int count) : count_(count) {}
    int rowCount() const override { return count_; }
    // Only records the row; fieldText reads row_, so a row must be selected before its fields are
    // asked for.
    void moveTo(int row) override { row_ = row; }
    QString fieldText(const QString& field) const override
    {
        // Row 13 gives "2015. 2. 14." (1 + 13 % 12 = 2, 1 + 13 % 28 = 14).
        if (field == u"DATUM") return QStringLiteral("2015. %1. %2.").arg(1 + row_ % 12).arg(1 + row_ % 28);
        // The number is zero-padded to nine digits: row 13 gives "B/000000014/2015".
        if (field == u"NR") return QStringLiteral("B/%1/2015").arg(row_ + 1, 9, 10, QChar('0'));
        if (field == u"PARTNER") return QStringLiteral("Partner %1 Kft.").arg(row_ % 997);
        if (field == u"JOGCIM")
            return row_ % 2 ? QStringLiteral("Irodaszer, Posta költség") : QStringLiteral("Árbevétel");
        // BE and KI take turns: a row with row % 3 != 0 has only an income (row 4 gives
        // "10004,00"), and a row with row % 3 == 0 has only an expense (row 3 gives "5003,50").
        if (field == u"BE") return row_ % 3 ? QStringLiteral("%1,00").arg(10000 + row_ % 50000) : QString();
        if (field == u"KI") return row_ % 3 ? QString() : QStringLiteral("%1,50").arg(5000 + row_ % 20000);
        return {};
    }
    // No columns are declared; the bands ask for their fields by name.
    std::vector<Column> columns() const override { return {}; }

private:
    int count_;
    // -1 until the first moveTo.
    int row_ = -1;
};

// The cash report's bands: 35.5 mm header with boxed column titles, 10.6 mm rows of six
// boxed cells with a wrapped number and a running balance, a 12.7 mm footer.
void cashLikeBands(Report& r, double& balance)
{
    r.pageHeader.height = 35.5;
    r.pageHeader.textCentred(1, "Időszaki Pénztárjelentés", font(14, true));
    r.pageHeader.textRightTo(190, 9, "Nyomtatva: ", font(8)).sysData = SysData::DateTime;
    auto& k = r.pageHeader.text(0, 14, "Keresési feltétel: Pénztár: Jelentés pénztár", font(8));
    k.rect.h = 7.2;
    k.wordWrap = true;
    // Seven edges for six columns: column c spans x[c] to x[c + 1], so the Partner/Jogcím column
    // is 112.2 - 43.0 = 69.2 mm wide.
    const double x[] = {0, 16.5, 43.0, 112.2, 137.3, 162.4, 187.5};
    const char* titles[] = {"Dátum", "Be/Kiadási biz. szám", "Partner / Jogcím", "Bevétel", "Kiadás", "Egyenleg"};
    for (int c = 0; c < 6; ++c) {
        r.pageHeader.addBox(x[c], x[c + 1], 28, 35.5);
        // The titles are inset 0.5 mm on each side of their box.
        r.pageHeader.textIn(x[c] + 0.5, x[c + 1] - 0.5, 29.8, titles[c], font(7, true), Align::Center);
    }
    r.detail.height = 10.6;
    for (int c = 0; c < 6; ++c) r.detail.addBox(x[c], x[c + 1], 0, 10.6);
    // Fields are inset 0.7 mm on each side, so DATUM gets 16.5 - 1.4 = 15.1 mm.
    r.detail.field("DATUM", {x[0] + 0.7, 1, x[1] - x[0] - 1.4, 4}, font(7));
    // The NR box is 9 mm high and wraps, so a long number can take two lines inside the 10.6 mm
    // row.
    r.detail.field("NR", {x[1] + 0.7, 0.8, x[2] - x[1] - 1.4, 9}, font(7)).wordWrap = true;
    r.detail.field("PARTNER", {x[2] + 0.7, 0.8, x[3] - x[2] - 1.4, 4.3}, font(7));
    // PARTNER and JOGCIM share the third column, one at 0.8 mm and the other below it at 5.5 mm.
    r.detail.field("JOGCIM", {x[2] + 0.7, 5.5, x[3] - x[2] - 1.4, 4.3}, font(7));
    r.detail.field("BE", {x[3] + 0.7, 3, x[4] - x[3] - 1.4, 4}, font(7), Align::Right);
    r.detail.field("KI", {x[4] + 0.7, 3, x[5] - x[4] - 1.4, 4}, font(7), Align::Right);
    // The balance has no field behind it; this named label is looked up and filled in beforePrint.
    r.detail.textIn(x[5] + 0.7, x[6] - 0.7, 3, "", font(7), Align::Right).name = "LblEgyenleg";
    // balance is captured by reference, so the caller's variable must stay alive for the whole
    // layout; both callers keep it in scope until they finish laying out.
    r.detail.beforePrint = [&balance](Band& b, BandContext& ctx) {
        // Follows the same row % 3 split as MadeUpRows: rows 0, 1, 2 give -5000.5, 7499.5,
        // 19999.5.
        balance += ctx.row % 3 ? 12500.0 : -5000.5;
        b.label("LblEgyenleg")->text = QString::number(balance, 'f', 2);
    };
    r.pageFooter.height = 12.7;
    r.pageFooter.hLine(0, 190, 5.5);
    r.pageFooter.text(0, 7, "Készült: Tamorin pénztár prorammal", font(6));
    // The page number comes from SysData and is filled in at layout.
    r.pageFooter.textCentred(6.5, "", font(8)).sysData = SysData::PageNumber;
}

}  // namespace

int main(int argc, char** argv)
{
    // Rendering needs a GUI application; without a display the offscreen platform does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every output file goes into this directory, which QTemporaryDir removes when main returns.
    QTemporaryDir dir;
    // Empty runs every part; "memory-packed" and "memory-plain" are the modes the memory part
    // starts its child processes with.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    if (only.isEmpty() || only == u"xlsx") {
        std::vector<RowSource::Column> cols;
        // Seven columns, F0 to F6, to match the seven values of each row.
        for (int c = 0; c < 7; ++c) cols.push_back({QString("F%1").arg(c), QString("Mező %1").arg(c)});
        std::vector<QStringList> data;
        data.reserve(100000);
        for (int r = 0; r < 100000; ++r) {
            QStringList row;
            row << QString("B/%1/2008").arg(r, 9, 10, QChar('0')) << "2008. 03. 15."
                << "12 500,00"
                << "0,00"
                << "Példa Bt."
                << "Irodaszer, Posta költség" << QString::number(r);
            data.push_back(row);
        }
        // The rows are moved into TableRows, so data is left empty.
        TableRows rows(cols, std::move(data));
        QElapsedTimer t;
        t.start();
        QString error;
        // On failure, error holds the reason, which is printed in place of "ok".
        const bool ok = writeXlsx(rows, dir.filePath("bench.xlsx"), "Adatok", {}, &error);
        // The size is in decimal MB (1e6 bytes).
        std::printf("xlsx export, 100000 rows x 7 fields: %.2f s (%s, %.1f MB)\n", t.elapsed() / 1000.0,
                    ok ? "ok" : qPrintable(error), QFileInfo(dir.filePath("bench.xlsx")).size() / 1e6);
    }

    // Also runs for "xlsx", after the plain-table export.
    if (only.isEmpty() || only == u"xlsx") {
        // The same export from what a list window shows: a data set of 100,000 rows read
        // from the database, behind a visible grid that follows the current row.
        db::Attachment::Options options;
        // A fresh database is created in the temporary directory on every run.
        options.database = dir.filePath("bench.gdb");
        db::Attachment att(options);
        att.createDatabase();
        db::Transaction tr(att);
        db::DataSet ds(att, tr);
        // The triple cross join of rdb$types supplies enough rows for "first 100000"; the voucher
        // number is built only from a's and b's types, so numbers repeat across c.
        ds.setSql({"select first 100000",
                   "  'B/' || lpad(a.rdb$type, 4, '0') || lpad(b.rdb$type, 5, '0') || '/2008' as "
                   "BIZONYLATSZAM,",
                   "  cast('2008-03-15' as timestamp) as DATUM, cast(12500.5 as numeric(18,2)) as "
                   "BEVETEL,",
                   "  cast(0 as numeric(18,2)) as KIADAS, a.rdb$field_name as PARTNER, "
                   "b.rdb$type_name as JOGCIMEK,",
                   "  a.rdb$type as SZAM", "from rdb$types a cross join rdb$types b cross join rdb$types c"});
        QElapsedTimer t;
        t.start();
        ds.open();
        // readS covers only ds.open, before the grid exists.
        const double readS = t.elapsed() / 1000.0;
        dbaware::DbGrid grid(&ds, {{"BIZONYLATSZAM", "Bizonylatszám", 20},
                                   {"DATUM", "Dátum", 12},
                                   {"BEVETEL", "Bevétel", 12},
                                   {"KIADAS", "Kiadás", 12},
                                   {"PARTNER", "Partner", 30},
                                   {"JOGCIMEK", "Jogcím", 30},
                                   {"SZAM", "Szám", 6}});
        grid.resize(900, 600);
        // Showing the grid and processing events lets it lay itself out before gridRows reads from
        // it.
        grid.show();
        app.processEvents();
        DataSetRows rows = gridRows(grid);
        t.restart();
        QString error;
        const bool ok = writeXlsx(rows, dir.filePath("grid.xlsx"), "Adatok", {}, &error);
        std::printf(
            "xlsx export of a grid's data set, %d rows x 7 fields: %.2f s (%s; reading the rows "
            "%.2f s)\n",
            ds.recordCount(), t.elapsed() / 1000.0, ok ? "ok" : qPrintable(error), readS);
    }

    if (only.isEmpty() || only == u"pdf") {
        // The cash report's proportions: 35.5 mm header, 10.6 mm rows, 7.7 mm footer.
        const int rowsPerPage = int((277.0 - 35.5 - 7.7) / 10.6);
        const int count = rowsPerPage * 2000;
        std::vector<QStringList> data;
        data.reserve(size_t(count));
        for (int r = 0; r < count; ++r)
            data.push_back({"2008. 03. 15.", QString("B/%1/2008").arg(r, 9, 10, QChar('0')), "Példa Bt.", "Irodaszer",
                            "12 500,00", ""});
        // The column names match the field names of the detail band; the titles are left empty.
        TableRows rows({{"DATUM", ""}, {"NR", ""}, {"PARTNER", ""}, {"JOGCIM", ""}, {"BE", ""}, {"KI", ""}},
                       std::move(data));
        Report r;
        r.rows = &rows;
        r.pageHeader.height = 35.5;
        r.pageHeader.textCentred(0, "Időszaki Pénztárjelentés", font(14, true));
        r.pageHeader.text(0, 10, "Keresési feltétel: minden bizonylat", font(8));
        // The widths add up to 187.5 mm, the same total as the cash report's column edges.
        const double widths[] = {16.5, 26.5, 69.2, 25.1, 25.1, 25.1};
        r.detail.height = 10.6;
        double x = 0;
        const char* fields[] = {"DATUM", "NR", "PARTNER", "JOGCIM", "BE", "KI"};
        for (int c = 0; c < 6; ++c) {
            r.detail.addBox(x, x + widths[c], 0, 10.6);
            // The fields take height 0; only BE and KI (c >= 4) are right-aligned.
            r.detail.field(fields[c], {x + 0.5, 0.5, widths[c] - 1, 0}, font(7), c >= 4 ? Align::Right : Align::Left);
            x += widths[c];
        }
        double balance = 0;
        r.detail.text(165, 0.5, "", font(7)).name = "LblEgyenleg";
        r.detail.beforePrint = [&](Band& b, BandContext&) {
            // Each row adds 12500, so the last label shows 12500 × the number of rows printed.
            balance += 12500;
            b.label("LblEgyenleg")->text = QString::number(balance, 'f', 2);
        };
        r.pageFooter.height = 7.7;
        r.pageFooter.hLine(0, 190, 0);
        r.pageFooter.textCentred(2, "", font(8)).sysData = SysData::PageNumber;

        QElapsedTimer t;
        t.start();
        // t is not restarted after layout, so the PDF time printed is layout plus writing.
        const Document d = layout(r);
        const double layoutS = t.elapsed() / 1000.0;
        const bool ok = writePdf(d, dir.filePath("bench.pdf"));
        std::printf("report of %d pages: layout %.2f s, PDF %.2f s in all (%s, %.1f MB)\n", d.pageCount(), layoutS,
                    t.elapsed() / 1000.0, ok ? "ok" : "failed", QFileInfo(dir.filePath("bench.pdf")).size() / 1e6);
    }

    if (only.isEmpty() || only == u"memory") {
        // The memory the pages take: 22,000 cash report pages kept as the preview keeps
        // them (packed), and as a plain Document, each measured in a process of its own
        // so that memory one of them freed does not hide what the other takes.
        for (const char* mode : {"memory-packed", "memory-plain"}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
            p.waitForFinished(-1);
        }
    }
    // The cash report's 12.7 mm footer leaves 228.8 / 10.6 = 21.58 mm worth of rows, so 21 rows
    // per page, 462,000 rows in all.
    const int rowsPerPage = 21;  // (277 - 35.5 - 12.7) / 10.6
    const int pages = 22000;
    if (only == u"memory-packed") {
        double balance = 0;
        MadeUpRows rows(rowsPerPage * pages);
        Report r;
        r.rows = &rows;
        cashLikeBands(r, balance);
        // Measured after the bands are built, so the difference counts only the layout and the
        // pages it keeps.
        const double before = rssMb();
        QElapsedTimer t;
        t.start();
        LayoutRun run({&r});
        PageStore store;
        // Each step produces some pages; takePages hands them over so that they can be packed into
        // the store.
        while (run.step())
            for (const Page& p : run.takePages()) store.append(p);
        // Pages from the step that returned false are still waiting in the run and are collected
        // here.
        for (const Page& p : run.takePages()) store.append(p);
        std::printf(
            "packed pages as the preview keeps them, %d pages: layout %.2f s, %.1f MB more resident "
            "(%.1f MB packed, %.2f KB a page)\n",
            store.count(), t.elapsed() / 1000.0, rssMb() - before, store.bytes() / 1048576.0,
            store.bytes() / 1024.0 / store.count());
    }
    if (only == u"memory-plain") {
        double balance = 0;
        MadeUpRows rows(rowsPerPage * pages);
        Report r;
        r.rows = &rows;
        cashLikeBands(r, balance);
        const double before = rssMb();
        QElapsedTimer t;
        t.start();
        // The whole document is laid out at once and kept, for comparison with the packed store.
        const Document d = layout(r);
        // Read straight after layout, while d still holds every page.
        const double mb = rssMb() - before;
        std::printf("plain document, %d pages: layout %.2f s, %.1f MB more resident (%.1f KB a page)\n", d.pageCount(),
                    t.elapsed() / 1000.0, mb, mb * 1024 / d.pageCount());
    }
    return 0;
}
