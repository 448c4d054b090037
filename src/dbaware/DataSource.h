#pragma once

#include "db/DataSet.h"

#include <QObject>
#include <QPointer>

namespace dbaware {

// Links controls to a data set. With autoEdit off (a maintenance window's main list)
// typing into a bound control never starts an edit: the controls are read-only until
// the row is put into editing by a button. With autoEdit on (a detail such as an opening
// balance) the first change starts editing the row.
class DataSource final : public QObject {
    Q_OBJECT
public:
    DataSource(db::DataSet* dataSet, bool autoEdit, QObject* parent = nullptr);

    db::DataSet* dataSet() const { return dataSet_; }
    bool autoEdit() const { return autoEdit_; }
    // May a control change the data now (editing, or able to start editing)?
    bool canChange() const;
    // Called by a control before it writes: starts editing under autoEdit.
    // False when the change must be refused.
    bool beginChange();

signals:
    void stateChanged(db::DataSet::State state);

private:
    db::DataSet* dataSet_;
    bool autoEdit_;
};

// The shared part of a bound control: which field, and the guard that keeps a control
// from writing back what it has just been shown.
class FieldLink {
public:
    FieldLink(DataSource* source, QString field) : source_(source), field_(std::move(field)) {}
    virtual ~FieldLink() = default;

    DataSource* source() const { return source_; }
    db::DataSet* dataSet() const { return source_->dataSet(); }
    const QString& field() const { return field_; }

protected:
    // Shows the field's current value.
    virtual void showValue() = 0;
    // Writes a value typed by the user; false when refused (not editable).
    bool writeValue(const db::Value& value);
    // Connects the data set's notifications to showValue(); call from the constructor.
    void connectLink(QObject* control);
    bool showing_ = false;

private:
    DataSource* source_;
    QString field_;
};

// The field's value converted from typed text by the field's type: whole numbers for
// integer columns, Money for NUMERIC with decimals, text otherwise; empty text is NULL.
db::Value valueFromText(const db::DataSet& ds, const QString& field, const QString& text);

}  // namespace dbaware
