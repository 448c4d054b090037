#include "printing/XlsxWriter.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

namespace printing {

namespace {

// The sheet's hard limits: rows per sheet and characters per cell.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCellChars = 32767;

}  // namespace

bool writeXlsx(RowSource& rows, const QString& fileName, const QString& sheetName, const std::function<void()>& step,
               QString* error)
{
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const std::vector<RowSource::Column> cols = rows.columns();
    const int count = rows.rowCount();
    if (count + 1 > kMaxRows)
        return fail(QStringLiteral("A táblázat legfeljebb %1 adatsort fogadhat, a lista %2 sorból áll.")
                        .arg(kMaxRows - 1)
                        .arg(count));

    // Written under a temporary name beside the target and renamed at the end, so a
    // failure leaves neither a half file nor a damaged earlier file under the name.
    const QString part = fileName + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk as written: flat memory
    lxw_workbook* wb = workbook_new_opt(partName.constData(), &options);
    if (!wb) return fail(QStringLiteral("A munkafüzet nem hozható létre."));
    const QByteArray sheet = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // Format codes are stored in the file as Excel's own ("#,##0.00"); a Hungarian
    // spreadsheet program shows them with its separators: 12 500,00 and 2008. 03. 15.
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy. mm. dd.");
    lxw_format* moment = workbook_add_format(wb);
    format_set_num_format(moment, "yyyy. mm. dd. hh:mm:ss");
    if (!ws) {
        workbook_close(wb);
        QFile::remove(part);
        return fail(QStringLiteral("A munkalap nem hozható létre: %1").arg(sheetName));
    }

    auto cell = [&](int row, int col, const QString& text, lxw_format* format) {
        const QByteArray utf8 = text.left(kMaxCellChars).toUtf8();
        worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), utf8.constData(), format);
    };
    for (size_t c = 0; c < cols.size(); ++c) cell(0, static_cast<int>(c), cols[c].label, bold);
    struct Done {
        RowSource& rows;
        ~Done() { rows.done(); }
    } done{rows};
    for (int r = 0; r < count; ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (size_t c = 0; c < cols.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const RowSource::Cell v = rows.cellAt(r, cols[c].field);
            switch (v.kind) {
                case RowSource::Cell::Kind::Integer:
                    worksheet_write_number(ws, row, col, v.number, nullptr);
                    break;
                case RowSource::Cell::Kind::Amount:
                    worksheet_write_number(ws, row, col, v.number, amount);
                    break;
                case RowSource::Cell::Kind::Date: {
                    const QDate d = v.moment.date();
                    const QTime t = v.moment.time();
                    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                    worksheet_write_datetime(ws, row, col, &dt, t == QTime(0, 0) ? date : moment);
                    break;
                }
                case RowSource::Cell::Kind::Text:
                    if (!v.text.isEmpty()) cell(r + 1, static_cast<int>(c), v.text, nullptr);
                    break;
            }
        }
        if (step) step();
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(part);
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    }
    QFile::remove(fileName);
    if (!QFile::rename(part, fileName)) {
        QFile::remove(part);
        return fail(QStringLiteral("Az állomány nem írható: %1").arg(QDir::toNativeSeparators(fileName)));
    }
    return true;
}

}  // namespace printing
