#include "dbaware/DbGrid.h"

#include "db/Error.h"

#include <QApplication>
#include <QHeaderView>

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace dbaware {

DataSetModel::DataSetModel(db::DataSet* dataSet, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(dataSet), columns_(std::move(columns))
{
    connect(ds_, &db::DataSet::rowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(ds_, &db::DataSet::stateChanged, this, [this] {
        if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
    connect(ds_, &db::DataSet::dataChanged, this, [this](int) {
        if (ds_->recNo() < 0 || ds_->recNo() >= rowCount()) return;
        emit dataChanged(index(ds_->recNo(), 0), index(ds_->recNo(), columnCount() - 1));
    });
    // A data set read by pages grows as the view scrolls down.
    connect(ds_, &db::DataSet::rowsAboutToBeFetched, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(ds_, &db::DataSet::rowsFetched, this, [this] { endInsertRows(); });
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (ds_->isActive() && ds_->canFetchMore()) {
        const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
        try {
            if (action == MoveEnd) {
                // Reading the rest of a long list takes seconds: the busy cursor says so.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                struct Restore {
                    ~Restore() { QApplication::restoreOverrideCursor(); }
                } restore;
                ds_->fetchMore(true);
            } else if ((action == MoveDown || action == MoveNext || action == MovePageDown) &&
                       currentIndex().row() + page >= model_->rowCount())
                ds_->fetchMore();
        } catch (const db::Error&) {
            // The rows read so far stay; the cursor is closed and no more are offered.
        }
    }
    // Ctrl+Home and Ctrl+End go to the first and last row in the same column: jumping to
    // the last column too would scroll the voucher's number out of view.
    if ((action == MoveHome || action == MoveEnd) && (modifiers & Qt::ControlModifier) && model_->rowCount() > 0) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return model_->index(action == MoveEnd ? model_->rowCount() - 1 : 0, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && ds_->isActive() && ds_->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid()) return;
    try {
        ds_->fetchMore();
    } catch (const db::Error&) {
        // The rows read so far stay; the cursor is closed and no more are offered.
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !ds_->isActive() ? 0 : ds_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const GridColumn& c = columns_[static_cast<size_t>(index.column())];
    const db::Value v = ds_->valueAt(index.row(), ds_->fieldIndex(c.field));
    if (role == Qt::DisplayRole) {
        if (c.display) return c.display(v);
        if (auto m = std::get_if<common::Money>(&v)) return m->toString();
        if (auto d = std::get_if<QDateTime>(&v)) return d->date().toString(QStringLiteral("yyyy. MM. dd."));
        QString t = db::displayText(v);
        // A memo in a narrow column shows its first line.
        int nl = t.indexOf(u'\n');
        return nl >= 0 ? t.left(nl) : t;
    }
    if (role == Qt::TextAlignmentRole) {
        if (std::holds_alternative<common::Money>(v) || std::holds_alternative<qint64>(v) ||
            std::holds_alternative<double>(v))
            if (!c.display) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QIcon DataSetModel::markerImage(int index)
{
    // 0: descending (points down), 1: ascending (points up).
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2f, 0x5f, 0x9e));
    p.setPen(Qt::NoPen);
    QPolygonF tri;
    if (index == 0)
        tri << QPointF(3, 5) << QPointF(13, 5) << QPointF(8, 11);
    else
        tri << QPointF(3, 11) << QPointF(13, 11) << QPointF(8, 5);
    p.drawPolygon(tri);
    return QIcon(pm);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row indicator marks the row being typed: it is not saved until it is posted
        // and written, so the list never shows it as one of the saved rows.
        if (role == Qt::DisplayRole && ds_->isEditing() && section == ds_->recNo()) return QStringLiteral("*");
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& c = columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) return c.title;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::DecorationRole && !sortField_.isEmpty() && c.field.compare(sortField_, Qt::CaseInsensitive) == 0)
        return markerImage(sortDesc_ ? 0 : 1);
    return {};
}

void DataSetModel::setSortMarker(const QString& field, bool descending)
{
    sortField_ = field;
    sortDesc_ = descending;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// ---------------------------------------------------------------------------------

DbGrid::DbGrid(db::DataSet* dataSet, std::vector<GridColumn> columns, QWidget* parent)
    : QTableView(parent), ds_(dataSet)
{
    model_ = new DataSetModel(dataSet, std::move(columns), this);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    setTabKeyNavigation(false);
    setWordWrap(true);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);  // the row indicator
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    fitColumns();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit titleButtonClick(model_->columns()[static_cast<size_t>(section)].field); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (moving_ || !cur.isValid() || cur.row() == ds_->recNo()) return;
        moving_ = true;
        try {
            ds_->moveTo(cur.row());
        } catch (...) {
            // A row that cannot be left (its post was refused) keeps the cursor.
        }
        moving_ = false;
        followCurrent();
    });
    connect(ds_, &db::DataSet::currentChanged, this, [this](int) { followCurrent(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        followCurrent();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { fitColumns(from.row(), to.row() + 1, true); });
    followCurrent();
}

void DbGrid::fitColumns(int fromRow, int toRow, bool growOnly)
{
    // Wide enough for the title with its sort marker and for the texts of the rows read
    // (the first few hundred: enough to judge a column, cheap on a long list); a very long
    // text is cut at forty characters rather than pushing the other columns out of sight.
    const QFontMetrics cells(font());
    const QFontMetrics titles(horizontalHeader()->font());
    const int cap = 40 * cells.averageCharWidth();
    constexpr int kMarker = 16 + 6;  // the sort image and its gap
    constexpr int kTitlePadding = 12;
    constexpr int kCellPadding = 12;
    constexpr int kRowsMeasured = 500;
    const int rows = std::min(model_->rowCount(), toRow < 0 ? kRowsMeasured : std::min(toRow, kRowsMeasured));
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = titles.horizontalAdvance(title) + kMarker + kTitlePadding;
        for (int r = std::max(0, fromRow); r < rows; ++r)
            width = std::max(
                width, std::min(cap, cells.horizontalAdvance(model_->index(r, c).data().toString()) + kCellPadding));
        if (!growOnly || width > columnWidth(c)) setColumnWidth(c, width);
    }
}

void DbGrid::followCurrent()
{
    if (moving_) return;
    moving_ = true;
    const int row = ds_->recNo();
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex idx = model_->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    moving_ = false;
}

}  // namespace dbaware

namespace dbaware {

std::optional<bool> sortByColumnTitle(DbGrid& grid, const QString& field)
{
    db::DataSet* ds = grid.dataSet();
    if (ds->state() != db::DataSet::State::Browse) return std::nullopt;
    // A list without an order starts ascending; after that every click turns the direction.
    const db::Select& select = ds->query().select();
    const bool desc = !select.orderBy().isEmpty() && !select.orderDescending();
    // The sort is by result-column position; a column the select does not deliver has none.
    int position = ds->query().fieldIndex(field);
    if (position < 0) return std::nullopt;
    ++position;
    ds->close();
    ds->query().setOrderBy(desc ? QStringLiteral("%1 desc").arg(position) : QString::number(position));
    ds->open();
    grid.gridModel()->setSortMarker(field, desc);
    return desc;
}

}  // namespace dbaware
