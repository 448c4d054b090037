#pragma once

#include "db/DataSet.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace dbaware {

// One column of a grid: the field, its title, the field's width in characters (its size
// in the table; the grid sizes the column from the texts it shows) and, optionally, how a
// value is shown (a mapped code as its text).
struct GridColumn {
    QString field;
    QString title;
    int widthChars = 10;
    std::function<QString(const db::Value&)> display = {};
};

// The rows of a data set as a read-only table, following the data set as it changes.
class DataSetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetModel(db::DataSet* dataSet, std::vector<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const std::vector<GridColumn>& columns() const { return columns_; }
    // The sort marker: image 0 (descending) or 1 (ascending) on the named column only.
    void setSortMarker(const QString& field, bool descending);
    static QIcon markerImage(int index);

private:
    db::DataSet* ds_;
    std::vector<GridColumn> columns_;
    QString sortField_;
    bool sortDesc_ = false;
};

// The grid of a list window: one row per record, the current record selected; a click
// on a row moves the data set; a click on a column title reports the column's field.
class DbGrid final : public QTableView {
    Q_OBJECT
public:
    DbGrid(db::DataSet* dataSet, std::vector<GridColumn> columns, QWidget* parent = nullptr);
    db::DataSet* dataSet() const { return ds_; }
    DataSetModel* gridModel() const { return model_; }

    // Sets each column's width from its title and the texts it shows (capped, so that one
    // long text does not push the other columns out of sight). Runs whenever the rows are
    // read; a changed row only widens its columns. `toRow` < 0: the rows measured by default.
    void fitColumns(int fromRow = 0, int toRow = -1, bool growOnly = false);

signals:
    void titleButtonClick(const QString& field);

protected:
    // A list read by pages: Ctrl+End goes to the very last row, and a move down past the
    // rows read so far reads the next page first.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void followCurrent();
    db::DataSet* ds_;
    DataSetModel* model_;
    bool moving_ = false;
};

// The title-click sort of the list windows: only in browse state; the select's order
// (Select::orderBy) becomes the clicked result column, with " desc" when the order it
// replaces was not descending, so every click turns the direction (a select without an
// order starts ascending); the data set is read again and the grid shows the marker.
// Returns whether the new order is descending, or nothing when the click changed nothing.
std::optional<bool> sortByColumnTitle(DbGrid& grid, const QString& field);

}  // namespace dbaware
