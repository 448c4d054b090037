/*
 * Adapts a db::DataSet to the report's RowSource interface: it counts rows, moves the current row
 * with the data set's signals held back, and produces field texts and typed spreadsheet cells. A
 * field's text comes from the first column whose field matches case-insensitively and has a
 * display function. Failing that, it comes from displayText() here, which formats money, dates and
 * doubles before falling back to db::displayText. The first moveTo() saves the data set's row and
 * signal state and done() restores both, so a layout that moves rows has to end with done().
 */
#include "printing/DataSetRows.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"

namespace printing {

QString displayText(const db::Value& v)
{
    if (auto m = std::get_if<common::Money>(&v)) return m->toString();
    if (auto d = std::get_if<QDateTime>(&v)) {
        QString s = common::shortDate(d->date());
        // A timestamp at exactly 00:00:00 prints as the date alone; one at 14:05:00 gets "
        // 14:05:00" after the date.
        if (d->time() != QTime(0, 0)) s += u' ' + d->time().toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    if (auto d = std::get_if<QDate>(&v)) return common::shortDate(*d);
    // Floating point shows with the decimal comma of the Hungarian desktop.
    if (auto d = std::get_if<double>(&v)) return QString::number(*d, 'g', 15).replace(u'.', u',');
    return db::displayText(v);
}

DataSetRows::DataSetRows(db::DataSet& dataSet, std::vector<DataColumn> columns)
    : ds_(dataSet), columns_(std::move(columns))
{
}

int DataSetRows::rowCount() const
{
    // A printout or an export holds every row, also of a list read by pages.
    if (ds_.isActive() && ds_.canFetchMore()) ds_.fetchMore(true);
    // An inactive data set counts as empty, so the layout places no detail rows from it.
    return ds_.isActive() ? ds_.recordCount() : 0;
}

void DataSetRows::moveTo(int row)
{
    // -2 means nothing is saved yet, so only the first move of a layout records the row; a saved
    // -1 (no current row) is later not restored, because done() needs saved_ >= 0.
    if (saved_ == -2) {
        saved_ = ds_.recNo();
        // blockSignals returns the previous blocking state, so done() puts back a block someone
        // else had set instead of lifting it.
        wasBlocked_ = ds_.blockSignals(true);
    }
    ds_.moveTo(row);
}

void DataSetRows::done()
{
    // done() without a preceding moveTo() does nothing, and a second done() after the first does
    // nothing either.
    if (saved_ == -2) return;
    ds_.blockSignals(wasBlocked_);
    // The saved row is restored only if it still lies within the row count, which may have changed
    // since the save.
    if (saved_ >= 0 && saved_ < rowCount()) ds_.moveTo(saved_);
    saved_ = -2;
}

QString DataSetRows::textOf(const QString& field, const db::Value& value) const
{
    for (const DataColumn& c : columns_)
        if (c.display && c.field.compare(field, Qt::CaseInsensitive) == 0) return c.display(value);
    return displayText(value);
}

QString DataSetRows::fieldText(const QString& field) const
{
    // Without a current row (recNo() < 0) or without the field there is nothing to read, so the
    // text is empty.
    if (!ds_.isActive() || ds_.recNo() < 0 || !ds_.hasField(field)) return {};
    return textOf(field, ds_.value(field));
}

QString DataSetRows::fieldTextAt(int row, const QString& field)
{
    // fieldIndex() is negative for an unknown field, and an inactive data set is treated the same
    // way, so both end up with an empty text.
    const int f = ds_.isActive() ? ds_.fieldIndex(field) : -1;
    if (f < 0 || row < 0 || row >= rowCount()) return {};
    return textOf(field, ds_.valueAt(row, f));
}

RowSource::Cell DataSetRows::cellAt(int row, const QString& field)
{
    Cell c;
    const int f = ds_.isActive() ? ds_.fieldIndex(field) : -1;
    if (f < 0 || row < 0 || row >= rowCount()) return c;
    // Reads by row index, so the data set's current row is left where it is.
    const db::Value v = ds_.valueAt(row, f);
    for (const DataColumn& g : columns_)
        if (g.display && g.field.compare(field, Qt::CaseInsensitive) == 0) {
            c.text = g.display(v);
            return c;
        }
    if (auto m = std::get_if<common::Money>(&v)) {
        c.kind = Cell::Kind::Amount;
        c.number = m->toDouble();  // the spreadsheet's own number type; exact to the cent here
    } else if (auto i = std::get_if<qint64>(&v)) {
        c.kind = Cell::Kind::Integer;
        c.number = static_cast<double>(*i);
    } else if (auto d = std::get_if<QDateTime>(&v); d && d->isValid()) {
        c.kind = Cell::Kind::Date;
        c.moment = *d;
    } else if (auto d = std::get_if<QDate>(&v); d && d->isValid()) {
        c.kind = Cell::Kind::Date;
        c.moment = QDateTime(*d, QTime(0, 0));
    } else {
        c.text = displayText(v);
    }
    // A spreadsheet's dates begin in 1900: an earlier one (the zero date) stays text.
    if (c.kind == Cell::Kind::Date && (c.moment.date().year() < 1900 || c.moment.date().year() > 9999)) {
        c.kind = Cell::Kind::Text;
        c.text = displayText(v);
    }
    return c;
}

std::vector<RowSource::Column> DataSetRows::columns() const
{
    std::vector<Column> r;
    if (!columns_.empty()) {
        // A column with an empty title is headed by its field name.
        for (const DataColumn& c : columns_) r.push_back(Column{c.field, c.title.isEmpty() ? c.field : c.title});
        return r;
    }
    // Without columns, every field of the data set is listed in the data set's order, titled by
    // its own name.
    for (const QString& f : ds_.fieldNames()) r.push_back(Column{f, f});
    return r;
}

}  // namespace printing
