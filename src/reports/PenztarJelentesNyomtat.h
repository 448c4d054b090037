#pragma once

#include "db/Value.h"
#include "dbaware/DbGrid.h"
#include "printing/DataSetRows.h"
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

// The grid columns of the cash report and VAT list windows; the report's spreadsheet
// export follows them.
std::vector<dbaware::GridColumn> cashReportColumns();

}  // namespace reports

// The printed cash report ("Időszaki Pénztárjelentés") with its denomination page
// ("Címletezés időszaki pénztárjelentéshez"), fed from the printing window's list
// (QryLekerdez), its sums (QryLekSeged) and the chosen desk's currency. The window sets
// LblKereses, LblNyito and the starting balance, then previews the composite.
//
// The running balance starts from the balance brought forward each time the report is
// laid out and follows the list's order; the closing balance is broken down into notes
// and coins by PROC_CIMLETEZ when the first report's summary is reached. Nothing here
// needs a window: the command line prints through the very same form.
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
    reports::CashReportData figures_;
    printing::DataSetRows rows_;
    reports::CimletRows cimletek_;
};
