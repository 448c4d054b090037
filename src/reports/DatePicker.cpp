/*
 * Combines a line edit and a drop-down button into a date field that may be empty. The edit's text
 * is the only state, and date() reads it again through parseDate on every call. Leaving the edit
 * rewrites a readable date in the short form. Every text change emits dateChanged, and the button
 * opens a popup calendar that writes the chosen day back into the edit.
 */
#include "reports/DatePicker.h"

#include "common/HuFormat.h"
#include "reports/DateInput.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace reports {

DatePicker::DatePicker(QWidget* parent) : QWidget(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setPlaceholderText(QStringLiteral("éééé. hh. nn."));
    edit_->setMaxLength(20);
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(QStringLiteral("Naptár"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(edit_, 1);
    l->addWidget(button_);
    // Focus given to the picker goes to the edit, so tabbing and setFocus land in the text.
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::editingFinished, this, [this] { normalise(); });
    // Fires on every keystroke and on setDate, even while the text is not yet a date, so listeners
    // must call date() and handle nothing.
    connect(edit_, &QLineEdit::textChanged, this, [this] { emit dateChanged(); });
    connect(button_, &QToolButton::clicked, this, [this] { showCalendar(); });
}

QString DatePicker::text() const { return edit_->text(); }

bool DatePicker::isEmpty() const { return edit_->text().trimmed().isEmpty(); }

std::optional<QDate> DatePicker::date() const
{
    if (isEmpty()) return std::nullopt;
    return parseDate(edit_->text());
}

void DatePicker::setDate(const std::optional<QDate>& date)
{
    edit_->setText(date && date->isValid() ? common::shortDate(*date) : QString());
}

void DatePicker::normalise()
{
    if (auto d = date()) {
        const QString shown = common::shortDate(*d);
        // Unreadable text is left as typed, and a text already in the short form is not set again,
        // so no extra dateChanged is emitted.
        if (shown != edit_->text()) edit_->setText(shown);
    }
}

void DatePicker::showCalendar()
{
    // A new calendar is made on each click, and WA_DeleteOnClose frees it however the popup
    // closes.
    auto* cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setGridVisible(true);
    // Opens on the typed date, or on today when the edit is empty or unreadable.
    cal->setSelectedDate(date().value_or(QDate::currentDate()));
    connect(cal, &QCalendarWidget::activated, this, [this, cal](const QDate& d) {
        setDate(d);
        cal->close();
        edit_->setFocus();
    });
    connect(cal, &QCalendarWidget::clicked, this, [this, cal](const QDate& d) {
        setDate(d);
        cal->close();
        edit_->setFocus();
    });
    cal->adjustSize();
    // Placed just under the picker, in screen coordinates.
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
}

}  // namespace reports
