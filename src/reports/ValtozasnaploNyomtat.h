#pragma once

#include "printing/Report.h"
#include "reports/ChangeLogData.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace reports {

// A column of the change log, on the screen and on paper alike.
struct ChangeLogColumn {
    const char* field;
    const char* title;
    double mm;  // printed width on a landscape A4 page
};
const std::vector<ChangeLogColumn>& changeLogColumns();
// A line's texts in the order of changeLogColumns().
QStringList changeLogCells(const ChangeLine& line);

}  // namespace reports

// The printed change log: the lines the window lists, with the same readable texts, a
// row growing to as many lines as its longest value needs; the company and the filter
// in the header.
class TFrmValtozasnaploNyomtat {
public:
    TFrmValtozasnaploNyomtat(const std::vector<reports::ChangeLine>& lines, const QString& cegNev,
                             const QString& feltetel);
    ~TFrmValtozasnaploNyomtat();

    printing::Report QrpValtozasnaplo;

    printing::Document layout() { return printing::layout(QrpValtozasnaplo); }
    // The preview, from which the user prints or saves a PDF.
    void preview();

private:
    class Rows;
    std::unique_ptr<Rows> rows_;
};
