#include "dbaware/DbControls.h"

#include "common/Seams.h"
#include "dbaware/NavigationKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace dbaware {

bool isNavigationKey(QKeyEvent* e)
{
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
            return true;
        default:
            break;
    }
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35) return true;
    if (e->modifiers() & Qt::AltModifier) return true;
    return e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll);
}

// ---------------------------------------------------------------------------------

DbEdit::DbEdit(DataSource* source, const QString& field, QWidget* parent) : QLineEdit(parent), FieldLink(source, field)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!writeValue(valueFromText(*dataSet(), this->field(), t))) showValue();
    });
    connectLink(this);
    showValue();
}

void DbEdit::showValue()
{
    const bool was = showing_;
    showing_ = true;
    if (const db::FieldInfo* f = dataSet()->fieldInfo(field()))
        if (f->length > 0 && f->isText()) setMaxLength(static_cast<int>(f->length));
    const QString t = db::displayText(dataSet()->value(field()));
    if (t != text()) setText(t);
    setReadOnly(locked_ || !source()->canChange());
    showing_ = was;
}

void DbEdit::keyPressEvent(QKeyEvent* e)
{
    // A typed change starts editing under autoEdit; without it, nothing is typed.
    if (!locked_ && !isNavigationKey(e) && !dataSet()->isEditing() && source()->canChange()) {
        source()->beginChange();
        setReadOnly(false);
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------

DbMemo::DbMemo(DataSource* source, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), FieldLink(source, field)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_) return;
        const QString t = toPlainText();
        if (!writeValue(t.isEmpty() ? db::Value{} : db::Value(t))) showValue();
    });
    connectLink(this);
    showValue();
}

void DbMemo::showValue()
{
    const bool was = showing_;
    showing_ = true;
    const QString t = db::displayText(dataSet()->value(field()));
    if (t != toPlainText()) setPlainText(t);
    setReadOnly(!source()->canChange());
    showing_ = was;
}

void DbMemo::keyPressEvent(QKeyEvent* e)
{
    if (!isNavigationKey(e) && !dataSet()->isEditing() && source()->canChange()) {
        source()->beginChange();
        setReadOnly(false);
    }
    QPlainTextEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------

DbCheckBox::DbCheckBox(DataSource* source, const QString& field, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), FieldLink(source, field)
{
    connectLink(this);
    showValue();
}

void DbCheckBox::showValue()
{
    const bool was = showing_;
    showing_ = true;
    setChecked(db::toInt(dataSet()->value(field())).value_or(0) == 1);
    showing_ = was;
}

void DbCheckBox::nextCheckState()
{
    if (!writeValue(qint64(isChecked() ? 0 : 1))) return;
    // The row's change notification may already have shown the new value; toggling
    // again on top of it would show the old one.
    showValue();
}

// ---------------------------------------------------------------------------------

DbMappedCombo::DbMappedCombo(DataSource* source, const QString& field, std::vector<Item> items, QWidget* parent)
    : QComboBox(parent), FieldLink(source, field), items_(std::move(items))
{
    for (const Item& i : items_) addItem(i.text);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || !writeValue(items_[static_cast<size_t>(index)].value)) showValue();
    });
    connectLink(this);
    showValue();
}

QString DbMappedCombo::textFor(const db::Value& v) const
{
    for (const Item& i : items_)
        if (db::displayText(i.value) == db::displayText(v) && !db::isNull(v)) return i.text;
    return {};
}

void DbMappedCombo::showValue()
{
    const bool was = showing_;
    showing_ = true;
    const db::Value v = dataSet()->value(field());
    int index = -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (!db::isNull(v) && db::displayText(items_[i].value) == db::displayText(v)) index = static_cast<int>(i);
    setCurrentIndex(index);
    showing_ = was;
}

// ---------------------------------------------------------------------------------

DbLookupCombo::DbLookupCombo(DataSource* source, const QString& field, db::DataSet* lookup, const QString& keyField,
                             std::vector<Column> columns, QWidget* parent)
    : QComboBox(parent), FieldLink(source, field), lookup_(lookup), keyField_(keyField), columns_(std::move(columns))
{
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(new QStandardItemModel(0, static_cast<int>(columns_.size()), this));
    setView(view);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (loading_) return;
        const db::Value key = index < 0 ? db::Value{} : db::Value(itemData(index).toLongLong());
        if (!writeValue(key)) showValue();
    });
    connect(lookup_, &db::DataSet::rowsChanged, this, [this] { reload(); });
    connectLink(this);
    reload();
}

void DbLookupCombo::reload()
{
    loading_ = true;
    auto* m = static_cast<QStandardItemModel*>(model());
    m->removeRows(0, m->rowCount());
    QStringList titles;
    for (const Column& c : columns_) titles << c.title;
    m->setHorizontalHeaderLabels(titles);
    const int key = lookup_->fieldIndex(keyField_);
    for (int r = 0; r < lookup_->recordCount(); ++r) {
        QList<QStandardItem*> row;
        for (const Column& c : columns_) {
            auto* it = new QStandardItem(db::displayText(lookup_->valueAt(r, lookup_->fieldIndex(c.field))));
            row << it;
        }
        row.first()->setData(QVariant::fromValue(db::toInt(lookup_->valueAt(r, key)).value_or(0)), Qt::UserRole);
        m->appendRow(row);
    }
    auto* view = static_cast<QTableView*>(this->view());
    const int charWidth = fontMetrics().averageCharWidth();
    int total = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        int w = std::min(columns_[i].widthChars, 40) * charWidth + 12;
        view->setColumnWidth(static_cast<int>(i), w);
        total += w;
    }
    view->setMinimumWidth(total + 24);
    view->horizontalHeader()->setVisible(columns_.size() > 1 || !columns_.front().title.isEmpty());
    loading_ = false;
    showValue();
}

void DbLookupCombo::showValue()
{
    const bool was = showing_;
    showing_ = true;
    loading_ = true;
    const auto key = db::toInt(dataSet()->value(field()));
    int index = key ? findData(QVariant::fromValue(*key), Qt::UserRole) : -1;
    setCurrentIndex(index);
    loading_ = false;
    showing_ = was;
}

void DbLookupCombo::keyPressEvent(QKeyEvent* e)
{
    if (!isNavigationKey(e) && !source()->canChange()) return;
    if (dropDownOnTyping_ && !e->text().isEmpty() && e->text().at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        showPopup();
        // A list opened by typing starts a new search: what was typed into it the last
        // time (a fast typist, well within the list's search interval) must not be
        // prefixed to this one, or nothing matches and Enter chooses nothing.
        view()->keyboardSearch(QString());
        view()->keyboardSearch(e->text());
        return;
    }
    // Delete clears the choice: an optional link (a bank account) can be removed.
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && !isEditable()) {
        if (writeValue(db::Value{})) setCurrentIndex(-1);
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------

DbDateEdit::DbDateEdit(DataSource* source, const QString& field, QWidget* parent)
    : QDateEdit(parent), FieldLink(source, field)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy. MM. dd."));
    setMinimumDate(nullDate());
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (showing_) return;
        const db::Value v = d == nullDate() ? db::Value{} : db::Value(QDateTime(d, QTime(0, 0)));
        if (!writeValue(v)) showValue();
    });
    connectLink(this);
    showValue();
}

void DbDateEdit::showValue()
{
    const bool was = showing_;
    showing_ = true;
    auto d = db::toDate(dataSet()->value(field()));
    setDate(d && d->isValid() ? *d : nullDate());
    setReadOnly(!source()->canChange());
    showing_ = was;
}

void DbDateEdit::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    // Whichever way the keys arrive (Enter from the field before, the focus put back
    // after a refusal), the year is selected: a date typed in full replaces the old one
    // instead of landing in whatever part the cursor was last left in.
    if (e->reason() != Qt::MouseFocusReason) {
        setSelectedSection(QDateTimeEdit::YearSection);
        sectionCompleted_ = false;
    }
}

void DbDateEdit::keyPressEvent(QKeyEvent* e)
{
    if (!isNavigationKey(e) && !dataSet()->isEditing() && source()->canChange()) {
        source()->beginChange();
        setReadOnly(false);
    }
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && (e->modifiers() & Qt::ControlModifier)) {
        setDate(nullDate());  // Ctrl+Delete empties the date
        return;
    }
    // An empty date has no sections to type into: the first digit starts from today and
    // overwrites the year, so a date can be typed in full with the keyboard.
    const QChar c = e->text().isEmpty() ? QChar() : e->text().at(0);
    if (date() == nullDate() && !isReadOnly() && c.isDigit()) {
        setDate(common::now().date());
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    // "2008.03.05": a full year or month already moves on to the next part, so the
    // separator typed after it must not skip a part as well.
    if (sectionCompleted_ && (c == u'.' || c == u'-' || c == u'/' || c == u' ')) {
        sectionCompleted_ = false;
        return;
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(e);
    sectionCompleted_ = c.isDigit() && currentSection() != before;
}

// ---------------------------------------------------------------------------------

DbSpinEdit::DbSpinEdit(DataSource* source, const QString& field, int minimum, int maximum, bool asText, QWidget* parent)
    : QSpinBox(parent), FieldLink(source, field), asText_(asText)
{
    setRange(minimum, maximum);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (showing_) return;
        const db::Value value = asText_ ? db::Value(QString::number(v)) : db::Value(qint64(v));
        if (!writeValue(value)) showValue();
    });
    connectLink(this);
    showValue();
}

void DbSpinEdit::showValue()
{
    const bool was = showing_;
    showing_ = true;
    auto v = db::toInt(dataSet()->value(field()));
    setValue(v ? static_cast<int>(*v) : minimum());
    setReadOnly(!source()->canChange());
    showing_ = was;
}

}  // namespace dbaware

namespace dbaware {

DbTextCombo::DbTextCombo(DataSource* source, const QString& field, db::DataSet* list, const QString& listField,
                         QWidget* parent)
    : QComboBox(parent), FieldLink(source, field), list_(list), listField_(listField)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typing offers the entries that start so, in a list under the field.
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!writeValue(t.isEmpty() ? db::Value{} : db::Value(t))) showValue();
        // The completer fills its list after this signal.
        QTimer::singleShot(0, this, [this] { markFirstCompletion(); });
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (loading_ || index < 0) return;
        if (writeValue(itemText(index)))
            emit closeUp();
        else
            showValue();
    });
    connect(completer(), qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& t) {
        if (!writeValue(t)) return;
        emit closeUp();
        // Taking an entry of the list is the choice made: Enter goes on to the next field
        // at once, as it does from a field without a list (unless taking it moved the
        // focus already).
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() || lineEdit()->hasFocus()) focusNextPrevChild(true);
        });
    });
    connect(list_, &db::DataSet::rowsChanged, this, [this] { reload(); });
    connectLink(this);
    reload();
}

void DbTextCombo::markFirstCompletion()
{
    // The first entry that starts with what was typed stands marked, so Enter or Tab takes
    // it, as in every lookup list of the program: a cashier types "Árb" and means
    // "Árbevétel". A new title that is the beginning of a known one is kept by closing the
    // list with Escape first. Marked without telling the completer, which would otherwise
    // write the whole entry into the field under the cashier's typing.
    QAbstractItemView* popup = completer()->popup();
    if (!popup || !popup->isVisible() || popup->currentIndex().isValid()) return;
    const QModelIndex first = popup->model()->index(0, completer()->completionColumn());
    if (!first.isValid()) return;
    QItemSelectionModel* selection = popup->selectionModel();
    const QSignalBlocker block(selection);
    selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    popup->viewport()->update();
}

void DbTextCombo::reload()
{
    loading_ = true;
    const QString keep = lineEdit()->text();
    clear();
    const int f = list_->fieldIndex(listField_);
    for (int r = 0; r < list_->recordCount(); ++r) addItem(db::displayText(list_->valueAt(r, f)));
    setCurrentIndex(-1);
    lineEdit()->setText(keep);
    loading_ = false;
}

void DbTextCombo::showValue()
{
    const bool was = showing_;
    showing_ = true;
    loading_ = true;
    const QString t = db::displayText(dataSet()->value(field()));
    if (t != lineEdit()->text()) {
        const int i = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
        setCurrentIndex(i);
        lineEdit()->setText(t);
    }
    lineEdit()->setReadOnly(!source()->canChange());
    loading_ = false;
    showing_ = was;
}

}  // namespace dbaware
