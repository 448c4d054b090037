#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace reports {

// A date that may be left empty: a text edit with a drop-down calendar. Typed dates are
// read by parseDate() (year first, two-digit years with the epoch 1950) and shown again
// as the short date once the edit is left. Empty text means no date.
class DatePicker final : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    // True when nothing is typed.
    bool isEmpty() const;
    // The date shown, or nothing when empty or not a date.
    std::optional<QDate> date() const;
    void setDate(const std::optional<QDate>& date);
    void clear() { setDate(std::nullopt); }
    void showCalendar();

signals:
    void dateChanged();

private:
    void normalise();
    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace reports
