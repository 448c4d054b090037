#pragma once

// The cashier at the voucher window, keys only: shared by the scenarios that record
// vouchers before they go on with their own story.

#include "Program.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class TFrmBeKiParent;

namespace scenario {

// What has the keyboard, readable in a failure message.
QString focusName();
// The voucher window that is the active MDI child, if any.
TFrmBeKiParent* voucherWindow(Program& p);
// The current year as text: the demo pads number this year's vouchers.
QString year();
// The text of a PDF as a reader copies it (pdftotext), one printed line per line, the
// thousands separators made plain blanks; empty when it cannot be read.
QStringList pdfLines(const QString& file);
// Presses the key that opens the preview; in it, once its pages are laid out, saves the
// PDF (and the spreadsheet when `xlsxPath` is given) through the real file dialogs by
// keys, then closes it by Escape. The files handed to the desktop to open are added to
// `opened`. False when the preview did not finish within 20 s.
bool saveThroughPreview(Program& p, int key, Qt::KeyboardModifiers modifiers, const QString& pdfPath,
                        const QString& xlsxPath = {}, QStringList* opened = nullptr);

struct Line {
    QString title;  // typed; a prefix of a known title is completed from the list
    QString invoice;
    QString amount;
    // A title the company does not have: the ledger account that answers the question
    // before it is recorded.
    QString newTitleAccount = {};
};

struct Cashier {
    Program& p;
    TFrmBeKiParent* w = nullptr;

    bool focusOn(QWidget* field) const;
    // Alt+P opens "Pénztár"; the income window is its first item, the expense the second.
    // "Tovább" takes the remembered desk and pad.
    void open(bool income);
    // From the partner field of a new voucher: partner, date (typed only when given),
    // then the lines, each ended on "Rendben".
    void record(const QString& partner, const QString& date, const std::vector<Line>& lines);
    void typeLine(const Line& l);
    // The item list shows exactly the lines of the voucher on show.
    void itemsBelongToHeader();
};

}  // namespace scenario
