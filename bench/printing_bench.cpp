// Timing of the two heavy printing paths: the spreadsheet export of 100,000 rows × 7
// fields, and a 2,000-page list laid out and written as a PDF. Prints the times.

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/DbGrid.h"
#include "printing/DataSetRows.h"
#include "printing/Report.h"
#include "printing/XlsxExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace printing;

int main(int argc, char** argv)
{
    // Rendering needs a GUI application; without a display the offscreen platform does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;

    {
        std::vector<RowSource::Column> cols;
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
        TableRows rows(cols, std::move(data));
        QElapsedTimer t;
        t.start();
        QString error;
        const bool ok = writeXlsx(rows, dir.filePath("bench.xlsx"), "Adatok", {}, &error);
        std::printf("xlsx export, 100000 rows x 7 fields: %.2f s (%s, %.1f MB)\n", t.elapsed() / 1000.0,
                    ok ? "ok" : qPrintable(error), QFileInfo(dir.filePath("bench.xlsx")).size() / 1e6);
    }

    {
        // The same export from what a list window shows: a data set of 100,000 rows read
        // from the database, behind a visible grid that follows the current row.
        db::Attachment att(db::Attachment::Options{dir.filePath("bench.gdb"), QStringLiteral("SYSDBA"), QString()});
        att.createDatabase();
        db::Transaction tr(att);
        db::DataSet ds(att, tr);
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
        const double readS = t.elapsed() / 1000.0;
        dbaware::DbGrid grid(&ds, {{"BIZONYLATSZAM", "Bizonylatszám", 20},
                                   {"DATUM", "Dátum", 12},
                                   {"BEVETEL", "Bevétel", 12},
                                   {"KIADAS", "Kiadás", 12},
                                   {"PARTNER", "Partner", 30},
                                   {"JOGCIMEK", "Jogcím", 30},
                                   {"SZAM", "Szám", 6}});
        grid.resize(900, 600);
        grid.show();
        app.processEvents();
        DataSetRows rows(grid);
        t.restart();
        QString error;
        const bool ok = writeXlsx(rows, dir.filePath("grid.xlsx"), "Adatok", {}, &error);
        std::printf(
            "xlsx export of a grid's data set, %d rows x 7 fields: %.2f s (%s; reading the rows "
            "%.2f s)\n",
            ds.recordCount(), t.elapsed() / 1000.0, ok ? "ok" : qPrintable(error), readS);
    }

    {
        // The cash report's proportions: 35.5 mm header, 10.6 mm rows, 7.7 mm footer.
        const int rowsPerPage = int((277.0 - 35.5 - 7.7) / 10.6);
        const int count = rowsPerPage * 2000;
        std::vector<QStringList> data;
        data.reserve(size_t(count));
        for (int r = 0; r < count; ++r)
            data.push_back({"2008. 03. 15.", QString("B/%1/2008").arg(r, 9, 10, QChar('0')), "Példa Bt.", "Irodaszer",
                            "12 500,00", ""});
        TableRows rows({{"DATUM", ""}, {"NR", ""}, {"PARTNER", ""}, {"JOGCIM", ""}, {"BE", ""}, {"KI", ""}},
                       std::move(data));
        Report r;
        r.rows = &rows;
        r.pageHeader.height = 35.5;
        r.pageHeader.textCentred(0, "Időszaki Pénztárjelentés", font(14, true));
        r.pageHeader.text(0, 10, "Keresési feltétel: minden bizonylat", font(8));
        const double widths[] = {16.5, 26.5, 69.2, 25.1, 25.1, 25.1};
        r.detail.height = 10.6;
        double x = 0;
        const char* fields[] = {"DATUM", "NR", "PARTNER", "JOGCIM", "BE", "KI"};
        for (int c = 0; c < 6; ++c) {
            r.detail.addBox(x, x + widths[c], 0, 10.6);
            r.detail.field(fields[c], {x + 0.5, 0.5, widths[c] - 1, 0}, font(7), c >= 4 ? Align::Right : Align::Left);
            x += widths[c];
        }
        double balance = 0;
        r.detail.text(165, 0.5, "", font(7)).name = "LblEgyenleg";
        r.detail.beforePrint = [&](Band& b, BandContext&) {
            balance += 12500;
            b.label("LblEgyenleg")->text = QString::number(balance, 'f', 2);
        };
        r.pageFooter.height = 7.7;
        r.pageFooter.hLine(0, 190, 0);
        r.pageFooter.textCentred(2, "", font(8)).sysData = SysData::PageNumber;

        QElapsedTimer t;
        t.start();
        const Document d = layout(r);
        const double layoutS = t.elapsed() / 1000.0;
        const bool ok = writePdf(d, dir.filePath("bench.pdf"));
        std::printf("report of %d pages: layout %.2f s, PDF %.2f s in all (%s, %.1f MB)\n", d.pageCount(), layoutS,
                    t.elapsed() / 1000.0, ok ? "ok" : "failed", QFileInfo(dir.filePath("bench.pdf")).size() / 1e6);
    }
    return 0;
}
