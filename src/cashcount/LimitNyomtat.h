#pragma once

#include "cashcount/CashLimits.h"
#include "printing/Report.h"

#include <memory>

// Rows of cells held in memory: the lists print their display texts and export amounts
// and dates as values, so the spreadsheet can sum them.
class CellRows final : public printing::RowSource {
public:
    CellRows(std::vector<Column> columns, std::vector<std::vector<Cell>> rows);
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    void moveTo(int row) override { current_ = row; }
    QString fieldText(const QString& field) const override;
    Cell cellAt(int row, const QString& field) override;
    std::vector<Column> columns() const override { return columns_; }

    static Cell text(const QString& s);
    static Cell amount(common::Money m);
    static Cell date(const QDate& d);

private:
    int index(const QString& field) const;
    std::vector<Column> columns_;
    std::vector<std::vector<Cell>> rows_;
    int current_ = -1;
};

// "Pénzkészlet-túllépések": the days a desk's closing balance exceeded its limit.
class TFrmTullepesNyomtat {
public:
    TFrmTullepesNyomtat(const QString& company, const QString& desk, const QDate& from, const QDate& to,
                        const std::vector<limits::OverDay>& days);
    printing::Report QrpTullepes;
    printing::Document layout() { return printing::layout(QrpTullepes); }
    void preview();

private:
    std::unique_ptr<CellRows> rows_;
};

// "Készpénzkorlát-figyelés": the partners over the cash-payment limit in a month, per
// direction, each with its vouchers.
class TFrmKorlatNyomtat {
public:
    TFrmKorlatNyomtat(const QString& company, const QDate& month, common::Money limit,
                      const std::vector<limits::PartnerOver>& partners);
    printing::Report QrpKorlat;
    printing::Document layout() { return printing::layout(QrpKorlat); }
    void preview();

private:
    std::unique_ptr<CellRows> rows_;
};
