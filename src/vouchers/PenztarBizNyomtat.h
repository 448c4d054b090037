#pragma once

#include "common/Money.h"
#include "printing/Report.h"
#include "vouchers/VoucherModel.h"

#include <QDate>

#include <functional>

// The printed cash voucher, "Bevételi pénztárbizonylat" or "Kiadási pénztárbizonylat":
// one A4 layout for both directions; the window that prints fills the texts.

// What the voucher window hands to the print form besides its item lines.
using vouchers::VoucherPrintData;

// The print form. The item lines come from `items` (fields JOGCIIM_FOKONYV, JOGCIM_NEV,
// SZAMLASZAM, BRUTTO), one detail band per row in the source's order; the source is not
// owned and must outlive the form.
class TFrmPenztarBizNyomtat {
public:
    explicit TFrmPenztarBizNyomtat(printing::RowSource& items);

    printing::Report QrpPenztarBizonylat;

    // Puts the voucher's texts into the labels.
    void fill(const VoucherPrintData& data);

    // Counts one print of the voucher in the database and returns its ordinal (1: the
    // original); called before every paper or PDF leaves the program. Unset: not counted.
    std::function<int()> countPrint;
    // Shows the ordinal's copy mark in the header (a strict-accountability company's
    // copies only).
    void setPrintOrdinal(int ordinal);

    // Prints as the settings say: the printer at `printerIndex` (1-based; 0 or out of
    // range: the current printer); with `printImmediately` `copyCount` runs of one copy
    // each (none when 0 or less), otherwise the preview, returning when it is closed.
    // A failed print is reported in Hungarian and ends the runs; returns false then.
    bool print(int printerIndex, bool printImmediately, int copyCount);

    // Opens the preview of the voucher on the given printer.
    void QrpPenztarBizonylatPreview(const QString& printerName);

    static QString title(int irany);
    static QString statement(int irany);
    static QString signatureCaption(int irany);

private:
    bool strict_ = false;
    // Counts the next print and marks it; a refusal is shown, false then.
    bool takeOrdinal();
};
