#pragma once

#include "printing/Report.h"

#include <QDate>
#include <QDateTime>

#include <vector>

// "Bizonylat szám változások listája": the numbers that a voucher's deletion changed in
// its pad, always shown through the preview, from where the user prints.

struct NumberChange {
    QDateTime datum;  // the renumbered voucher's date
    QString oldNr;    // its BIZONYLATSZAM before
    QString newNr;    // and after
};

// "Készült a B/000000003/2008 sz. (kelt: 2008. 03. 15. ) bizonylat törlése miatt."
QString numberChangeOccasion(const QString& deletedNumber, const QDate& deletedDate);

// The print form; the rows are copied in.
class TFrmBizSzamVatNyomtat {
public:
    TFrmBizSzamVatNyomtat(const std::vector<NumberChange>& rows, const QString& occasion);

    printing::Report QrpBizSzamValt;

    // Shows the list in the preview; returns when the preview is closed.
    void QrpBizSzamValtPreview();

private:
    printing::TableRows rows_;
};

// Creates the print form, previews the list and releases the form.
void showNumberChangeList(const std::vector<NumberChange>& rows, const QString& occasion);
