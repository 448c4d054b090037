#pragma once

#include "db/Value.h"
#include "printing/Report.h"
#include "reports/CashReportData.h"

#include <memory>
#include <vector>

namespace db {
class Attachment;
class DataSet;
}  // namespace db

namespace reports {

// The rows of PROC_CIMLETEZ as a report's detail source.
class CimletRows final : public printing::RowSource {
public:
    std::vector<Cimlet> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    void moveTo(int row) override { current_ = row; }
    QString fieldText(const QString& field) const override;
    std::vector<Column> columns() const override;

private:
    int current_ = -1;
};

// The report's lines as a report's detail source: the vouchers, with the day subtotals
// when `withDayTotals` (the printed pages) or without them (the spreadsheet, whose
// columns are summed). Fields: the grid's columns and EGYENLEG, the running balance,
// which an unfiltered report also exports as a plain number column.
class CashReportRows final : public printing::RowSource {
public:
    CashReportRows(const CashReportData& data, bool withDayTotals) : data_(data), withDayTotals_(withDayTotals) {}
    int rowCount() const override;
    void moveTo(int row) override { current_ = row; }
    QString fieldText(const QString& field) const override { return fieldTextOf(current_, field); }
    QString fieldTextAt(int row, const QString& field) override { return fieldTextOf(row, field); }
    Cell cellAt(int row, const QString& field) override;
    std::vector<Column> columns() const override;
    // The line a row of this source shows (nullptr out of range).
    const CashReportRow* line(int row) const;

private:
    QString fieldTextOf(int row, const QString& field) const;
    const CashReportData& data_;
    bool withDayTotals_;
    int current_ = -1;
    mutable std::vector<int> vouchers_;  // export: the lines that are vouchers
    mutable size_t indexedFor_ = size_t(-1);
};

// A denomination as money is written: "20 000", "0,50".
QString denominationText(double value);

// The signature lines of a cash report's last page: the cashier's and the checker's,
// each with a line for the date. `top` is where they start in the band.
void signatureLines(printing::Band& band, double top);
constexpr double kSignatureHeight = 22.0;

// The footer of the cash reports: a line, "Készült: …" and "1/2. oldal". `top` leaves
// room above the line (the cash report's "Átvitel:").
void cashReportFooter(printing::Band& band, double top = 0);

}  // namespace reports

// The printed cash report ("Időszaki Pénztárjelentés") with its denomination page
// ("Címletezés időszaki pénztárjelentéshez"), fed from the printing window's list
// (QryLekerdez), its sums (QryLekSeged) and the chosen desk's currency. The window sets
// LblKereses, LblNyito and the starting balance, then previews the composite.
//
// The running balance starts from the balance brought forward each time the report is
// laid out and follows the list's order, with a subtotal line after each day; the
// closing balance is broken down into notes and coins by PROC_CIMLETEZ when the first
// report's summary is reached. A list narrowed beyond the desk and the dates
// (setDeskClosing()) prints as "– szűrt lista": the vouchers and their sums without a
// running balance, and the desk's own opening and closing balances, each named as such;
// its denomination page breaks down the desk's closing balance. Nothing here needs a
// window: the command line prints through the very same form.
class TFrmPenztarJelentesNyomtat {
public:
    TFrmPenztarJelentesNyomtat(db::Attachment& attachment, db::DataSet& qryLekerdez, const db::DataSet* qryLekSeged,
                               const db::Value& devizaId);
    ~TFrmPenztarJelentesNyomtat();

    printing::Report QrpPenztarJelentes;
    printing::Report QrpCimletezes;
    std::vector<printing::Report*> QRCompositeReport1() { return {&QrpPenztarJelentes, &QrpCimletezes}; }

    // "Keresési feltétel: " and the condition text.
    void setKereses(const QString& conditionText);
    // The balance brought forward: LblNyito and the running balance's start.
    void setNyito(common::Money nyito);
    // The list is narrowed beyond the desk and the dates; this is the desk's closing
    // balance of the period (deskClosingBalance()).
    void setDeskClosing(common::Money zaro) { deskClosing_ = zaro; }
    common::Money Egyenleg() const { return figures_.zaro; }
    const reports::CashReportData& figures() const { return figures_; }

    // The composite laid out into pages (for PDF and tests).
    printing::Document layout();
    // Shows the composite in the preview; returns when the preview is closed.
    void preview();

private:
    void build();
    // The running balance after a row of the list; before the first, the balance
    // brought forward.
    common::Money balanceAfter(int row) const;

    db::Attachment& attachment_;
    db::DataSet& lekerdez_;
    const db::DataSet* lekSeged_;
    db::Value devizaId_;
    QString conditionText_;
    common::Money nyito_;
    std::optional<common::Money> deskClosing_;
    reports::CashReportData figures_;
    reports::CashReportRows rows_{figures_, true}, exportRows_{figures_, false};
    reports::CimletRows cimletek_;
};
