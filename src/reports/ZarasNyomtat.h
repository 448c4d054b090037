#pragma once

#include "printing/Report.h"
#include "reports/ZarasData.h"

#include <QDate>

#include <vector>

// The printed closing log ("Pénztár zárás összesítő"): one line per voucher pad from the
// rows of the closing that the closing window (or the command line) holds.
class TFrmZarasNyomtat {
public:
    // `rows` is not copied and must outlive the form.
    TFrmZarasNyomtat(const std::vector<reports::ZarasRow>& rows, const QString& cegNev);

    printing::Report QrpZarasNyomtat;
    // "Zárás dátum: " and the closing date in the short date format.
    void setZarasDatum(const QDate& date);
    // A strict-accountability company's log: under each pad, how many of the closed
    // vouchers are void and how many are reversals.
    void showVoidAndReversalCounts();

    printing::Document layout() { return printing::layout(QrpZarasNyomtat); }
    void preview();

private:
    // The closing's rows as the report's detail: one pad and direction a band.
    class Rows final : public printing::RowSource {
    public:
        explicit Rows(const std::vector<reports::ZarasRow>& rows) : rows_(rows) {}
        int rowCount() const override { return static_cast<int>(rows_.size()); }
        void moveTo(int row) override { current_ = row; }
        QString fieldText(const QString& field) const override;
        std::vector<Column> columns() const override;
        const reports::ZarasRow& current() const { return rows_.at(static_cast<size_t>(current_)); }

    private:
        const std::vector<reports::ZarasRow>& rows_;
        int current_ = -1;
    };
    Rows rows_;
};
