#pragma once

#include "common/HuFormat.h"
#include "dbaware/DataSource.h"
#include "dbaware/EnterAsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <vector>

namespace dbaware {

// Data-aware controls: each shows one field of the current row of its source's data set
// and writes what the user changes into it. Outside editing they refuse changes (unless
// the source starts editing by itself); an emptied control stores NULL.

class DbEdit final : public QLineEdit, public FieldLink {
    Q_OBJECT
public:
    DbEdit(DataSource* source, const QString& field, QWidget* parent = nullptr);
    // Shows the field and never lets it be typed into (a number the program gives).
    void lock()
    {
        locked_ = true;
        showValue();
    }

protected:
    void showValue() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool locked_ = false;
};

class DbMemo final : public QPlainTextEdit, public FieldLink {
    Q_OBJECT
public:
    DbMemo(DataSource* source, const QString& field, QWidget* parent = nullptr);

protected:
    void showValue() override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Ticked stores 1, not ticked 0.
class DbCheckBox final : public QCheckBox, public FieldLink {
    Q_OBJECT
public:
    DbCheckBox(DataSource* source, const QString& field, const QString& text, QWidget* parent = nullptr);

protected:
    void showValue() override;
    void nextCheckState() override;
};

// A fixed list of texts, each standing for a stored value.
class DbMappedCombo final : public QComboBox, public FieldLink {
    Q_OBJECT
public:
    struct Item {
        QString text;
        db::Value value;
    };
    DbMappedCombo(DataSource* source, const QString& field, std::vector<Item> items, QWidget* parent = nullptr);
    // The text shown for a stored value ("" when none matches); also for grid columns.
    QString textFor(const db::Value& v) const;

protected:
    void showValue() override;

private:
    std::vector<Item> items_;
};

// Chooses a row of another data set (the lookup) and stores its key in the field. The
// drop-down lists the lookup's display columns; the box shows the first of them.
class DbLookupCombo final : public QComboBox, public FieldLink {
    Q_OBJECT
public:
    struct Column {
        QString field;
        int widthChars;
        QString title;
    };
    DbLookupCombo(DataSource* source, const QString& field, db::DataSet* lookup, const QString& keyField,
                  std::vector<Column> columns, QWidget* parent = nullptr);
    db::DataSet* lookup() const { return lookup_; }
    // Re-reads the lookup's rows (after it was reopened).
    void reload();
    // Typing opens the list and jumps to the first entry that starts so.
    void setDropDownOnTyping(bool on) { dropDownOnTyping_ = on; }

protected:
    void showValue() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    db::DataSet* lookup_;
    QString keyField_;
    std::vector<Column> columns_;
    bool loading_ = false;
    bool dropDownOnTyping_ = false;
};

// A date that may be empty: the lowest date stands for "no date" and shows blank.
class DbDateEdit final : public QDateEdit, public FieldLink {
    Q_OBJECT
public:
    DbDateEdit(DataSource* source, const QString& field, QWidget* parent = nullptr);
    static QDate nullDate() { return QDate(1900, 1, 1); }

protected:
    void showValue() override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool sectionCompleted_ = false;  // the last digit filled a section and moved on
};

// An amount: shown with decimals only when there are any, stored exactly as Money.
// Only a Hungarian amount within the field's limits is taken (common::parseAmount). Any
// other text stays in the box as typed while the field holds no amount, so nothing read
// from a part of it ("1" of "1e5") can be saved; leaving the field by Enter or Tab, or
// saving the row, shows the refusal and puts the focus back here.
class DbCalcEdit final : public QLineEdit, public FieldLink, public LeaveCheck {
    Q_OBJECT
public:
    DbCalcEdit(DataSource* source, const QString& field, QWidget* parent = nullptr);
    // Shows the amount with both decimals and never lets it be typed into (a total).
    void lock()
    {
        locked_ = true;
        showValue();
    }
    // The amounts the field takes; by default any amount a money column can hold.
    void setLimits(const common::AmountLimits& limits) { limits_ = limits; }
    bool mayLeave() override;

protected:
    void showValue() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refuse();

    bool locked_ = false;
    bool typedInvalid_ = false;  // the box holds typed text that is not an amount
    common::AmountLimits limits_ = common::kAnyAmount;
};

// Free text with a list to pick from: the text is stored, whether it is in the list or
// not; typing offers the matching entries of the list.
class DbTextCombo final : public QComboBox, public FieldLink {
    Q_OBJECT
public:
    DbTextCombo(DataSource* source, const QString& field, db::DataSet* list, const QString& listField,
                QWidget* parent = nullptr);
    void reload();

signals:
    // An entry of the list was chosen (the list closed on a choice).
    void closeUp();

protected:
    void showValue() override;

private:
    void markFirstCompletion();

    db::DataSet* list_;
    QString listField_;
    bool loading_ = false;
};

// A whole number with a range; asText stores it as text (a year in a text column).
class DbSpinEdit final : public QSpinBox, public FieldLink {
    Q_OBJECT
public:
    DbSpinEdit(DataSource* source, const QString& field, int minimum, int maximum, bool asText = false,
               QWidget* parent = nullptr);

protected:
    void showValue() override;

private:
    bool asText_;
};

}  // namespace dbaware
