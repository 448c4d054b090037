#include "dbaware/DataSource.h"

#include "common/HuFormat.h"
#include "common/Messages.h"
#include "db/Error.h"

namespace dbaware {

DataSource::DataSource(db::DataSet* dataSet, bool autoEdit, QObject* parent)
    : QObject(parent), dataSet_(dataSet), autoEdit_(autoEdit)
{
    connect(dataSet_, &db::DataSet::stateChanged, this, &DataSource::stateChanged);
}

bool DataSource::canChange() const
{
    if (dataSet_->isEditing()) return true;
    return autoEdit_ && dataSet_->isActive();
}

bool DataSource::beginChange()
{
    if (dataSet_->isEditing()) return true;
    if (!autoEdit_ || !dataSet_->isActive()) return false;
    // Starting the edit runs the data set's before-edit checks; a refusal (already
    // shown) or a database error must not escape from a key press.
    try {
        dataSet_->edit();
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return dataSet_->isEditing();
}

void FieldLink::connectLink(QObject* control)
{
    QObject::connect(dataSet(), &db::DataSet::dataChanged, control, [this](int f) {
        if (f >= 0 && f != dataSet()->fieldIndex(field_)) return;
        showing_ = true;
        showValue();
        showing_ = false;
    });
    QObject::connect(source_, &DataSource::stateChanged, control, [this](db::DataSet::State) {
        showing_ = true;
        showValue();
        showing_ = false;
    });
}

bool FieldLink::writeValue(const db::Value& value)
{
    if (showing_) return true;
    if (!source_->beginChange()) return false;
    dataSet()->setValue(field_, value);
    return true;
}

db::Value valueFromText(const db::DataSet& ds, const QString& field, const QString& text)
{
    if (text.isEmpty()) return {};
    const db::FieldInfo* info = ds.fieldInfo(field);
    if (!info) return text;
    if (info->isInteger()) {
        bool ok = false;
        qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? db::Value(v) : db::Value(text);
    }
    if (info->isDecimal()) {
        if (auto m = common::parseAmount(text, common::kAnyAmount).amount) return *m;
        return text;
    }
    if (info->isFloat()) {
        if (auto d = db::toDouble(text)) return *d;
        return text;
    }
    return text;
}

}  // namespace dbaware
