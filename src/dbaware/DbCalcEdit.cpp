#include "common/Messages.h"
#include "db/Error.h"
#include "dbaware/DbControls.h"
#include "dbaware/NavigationKey.h"

#include <QKeyEvent>

namespace dbaware {

DbCalcEdit::DbCalcEdit(DataSource* source, const QString& field, QWidget* parent)
    : QLineEdit(parent), FieldLink(source, field)
{
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textEdited, this, [this, source](const QString& t) {
        if (t.trimmed().isEmpty()) {
            typedInvalid_ = false;
            if (!writeValue(db::Value{})) showValue();
            return;
        }
        if (const auto m = common::parseAmount(t, limits_).amount) {
            typedInvalid_ = false;
            if (!writeValue(*m)) showValue();
        } else if (!source->canChange()) {
            showValue();
        } else {
            // Half-typed ("12,") or mistyped ("1e5"): the text stays in the box, and the
            // field holds no amount meanwhile. Keeping the last amount that did parse
            // would save "1" for "1e5"; and an amount beyond the field's limits never
            // reaches the row, so nothing is ever computed from it.
            typedInvalid_ = true;
            if (!writeValue(db::Value{})) {
                typedInvalid_ = false;
                showValue();
            }
        }
    });
    connectLink(this);
    // Saving the row with such a text in the box is refused like leaving the field.
    dataSet()->addPostCheck(this, [this] {
        if (!typedInvalid_ || locked_) return;
        refuse();
        throw db::Abort();
    });
    showValue();
}

void DbCalcEdit::showValue()
{
    const bool was = showing_;
    showing_ = true;
    const auto m = db::toMoney(dataSet()->value(field()));
    // The refused text stays in view, to be corrected, while the field still holds no
    // amount because of it; a value set otherwise, or the end of editing, replaces it.
    if (typedInvalid_ && !(dataSet()->isEditing() && !m)) typedInvalid_ = false;
    if (!typedInvalid_) {
        QString t;
        if (m) {
            t = m->toString();
            if (!locked_ && t.endsWith(QStringLiteral(",00"))) t.chop(3);
        }
        // Do not rewrite what the user is typing when it means the same amount.
        if (!(hasFocus() && common::parseAmount(text(), limits_).amount == m)) setText(t);
    }
    setReadOnly(locked_ || !source()->canChange());
    showing_ = was;
}

void DbCalcEdit::refuse()
{
    ShowMessage(common::parseAmount(text(), limits_).refusal);
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool DbCalcEdit::mayLeave()
{
    if (!typedInvalid_ || locked_ || !dataSet()->isEditing()) return true;
    refuse();
    return false;
}

bool DbCalcEdit::focusNextPrevChild(bool next)
{
    if (!mayLeave()) return true;
    return QLineEdit::focusNextPrevChild(next);
}

void DbCalcEdit::keyPressEvent(QKeyEvent* e)
{
    if (!locked_ && !isNavigationKey(e) && !dataSet()->isEditing() && source()->canChange()) {
        source()->beginChange();
        setReadOnly(false);
    }
    QLineEdit::keyPressEvent(e);
}

}  // namespace dbaware
