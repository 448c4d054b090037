#include "masterdata/Alap.h"

#include "app/DataModule.h"
#include "app/Workspace.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Work.h"
#include "dbaware/WindowPlacement.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

TFrmAlap::TFrmAlap(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral(" karbantartó"));
    Panel1 = new QWidget(this);
    Panel2 = new QWidget(this);
    // The edit panel's fields stand at the top; the space below them stays empty.
    auto* panel2Column = new QVBoxLayout(Panel2);
    Panel2Form = new QFormLayout;
    panel2Column->addLayout(Panel2Form);
    panel2Column->addStretch(1);
    Panel2Form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel2Form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto makeButton = [&](const QString& text) {
        auto* b = new QPushButton(text, Panel1);
        b->setAutoDefault(true);  // Enter presses a focused button, as in a dialog
        return b;
    };
    BtnUj = makeButton(QStringLiteral("F5 - Új"));
    BtnEdit = makeButton(QStringLiteral("F4 - Módosít"));
    BtnDelete = makeButton(QStringLiteral("Törlés"));
    BtnOk = makeButton(QStringLiteral("&Rendben"));
    BtnMegsem = makeButton(QStringLiteral("&Mégsem"));
    BtnKilep = makeButton(QStringLiteral("F11 - Kilépés"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(6, 4, 6, 4);
    for (QPushButton* b : {BtnUj, BtnEdit, BtnDelete, BtnOk, BtnMegsem, BtnKilep}) buttons->addWidget(b);
    buttons->addStretch();

    connect(BtnUj, &QPushButton::clicked, this, [this] { BtnUjClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnMegsem, &QPushButton::clicked, this, [this] { BtnMegsemClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { BtnKilepClick(); });
    installEventFilter(this);
}

TFrmAlap::~TFrmAlap() = default;

void TFrmAlap::setMainDataSet(db::DataSet* ds, std::vector<dbaware::GridColumn> columns)
{
    DtsMain = new dbaware::DataSource(ds, false, this);
    if (!columns.empty()) firstColumn_ = columns.front().field;
    wwDBGrid1 = new dbaware::DbGrid(ds, std::move(columns), this);
    connect(wwDBGrid1, &dbaware::DbGrid::titleButtonClick, this,
            [this](const QString& f) { wwDBGrid1TitleButtonClick(wwDBGrid1, f); });
    connect(DtsMain, &dbaware::DataSource::stateChanged, this, [this] { DtsMainStateChange(); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(wwDBGrid1);
    split->addWidget(Panel2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(split, 1);
    root->addWidget(Panel1);
    DtsMainStateChange();
    resize(900, 480);
}

void TFrmAlap::addField(const QString& label, QWidget* control) { Panel2Form->addRow(label, control); }

void TFrmAlap::FormCreate()
{
    if (!DtsMain) return;
    db::DataSet* ds = DtsMain->dataSet();
    try {
        for (const QString& p : ds->query().paramNames())
            if (p.toUpper() == u"CEG") ds->setParam(p, qint64(DM->CurrentCegId));
        ds->open();
    } catch (const db::Error&) {
        // The window opens with an empty list.
    }
    DtsMainStateChange();
}

void TFrmAlap::DtsMainStateChange()
{
    const bool editing = DtsMain && DtsMain->dataSet()->isEditing();
    BtnUj->setEnabled(!editing);
    BtnEdit->setEnabled(!editing);
    BtnDelete->setEnabled(!editing);
    // Closing stays possible while a row is edited: it asks whether to save the row.
    BtnKilep->setEnabled(true);
    BtnOk->setEnabled(editing);
    BtnMegsem->setEnabled(editing);
}

bool TFrmAlap::guarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
}

void TFrmAlap::BtnUjClick()
{
    guarded([this] { DtsMain->dataSet()->insert(); });
}
void TFrmAlap::BtnEditClick()
{
    guarded([this] { DtsMain->dataSet()->edit(); });
}
bool TFrmAlap::cancelEdit()
{
    if (!DtsMain || !DtsMain->dataSet()->isEditing()) return false;
    BtnMegsem->click();
    return true;
}

void TFrmAlap::BtnDeleteClick()
{
    db::DataSet* ds = DtsMain->dataSet();
    if (!ds->isActive() || ds->isEmpty()) return;
    // Asked before anything is removed, "Nem" the default: one stray Enter on the button
    // must not take a row away. A window with a question of its own asks that instead.
    if (!ownDeleteQuestion) {
        const QString shown = firstColumn_.isEmpty() ? QString() : ds->text(firstColumn_).trimmed();
        const QString question = shown.isEmpty() ? QStringLiteral("Biztosan törli a kijelölt sort?")
                                                 : QStringLiteral("Biztosan törli: „%1”?").arg(shown);
        if (!AskYesNo(QString(), question, QString(), false)) {
            wwDBGrid1->setFocus();
            return;
        }
    }
    guarded([ds] { ds->remove(); });
    wwDBGrid1->setFocus();
}
void TFrmAlap::BtnOkClick()
{
    guarded([this] { DtsMain->dataSet()->post(); });
}
void TFrmAlap::BtnMegsemClick()
{
    guarded([this] { DtsMain->dataSet()->cancel(); });
}
void TFrmAlap::BtnKilepClick() { dbaware::closeWindow(this); }

void TFrmAlap::saveStep(db::DataSet& ds)
{
    // The write is a unit of its own: durable through commit() here or not at all, never
    // because one of the window's browsing queries happened to close.
    db::Work work(ds.attachment());
    ds.applyUpdates(work);
    work.commit();
    ds.commitUpdates();
}

TFrmAlap::TableHooks& TFrmAlap::declareTable(db::DataSet& ds, const db::TableDesc& table)
{
    table.applyTo(ds);
    // Shared by the data set's hooks, which live as long as the data set.
    auto hooks = std::make_shared<TableHooks>();
    const db::TableDesc* t = &table;
    ds.afterInsert = [hooks, t](db::DataSet& d) {
        if (!t->softDelete.isEmpty()) d.setValue(t->softDelete, qint64(1));
        if (!t->companyColumn.isEmpty()) d.setValue(t->companyColumn, qint64(DM->CurrentCegId));
        if (hooks->defaults) hooks->defaults(d);
    };
    ds.beforePost = [hooks, t](db::DataSet& d) {
        if (hooks->checks) hooks->checks(d);
        if (!t->stamps.isEmpty()) DM->CommonDataWrite(d);
    };
    ds.afterPost = [hooks](db::DataSet& d) {
        try {
            saveStep(d);
        } catch (const db::Error&) {
            // Not written (a character the database cannot hold, a lock, a constraint):
            // the row goes back into editing as typed, so the list never shows it as if
            // it were saved, nothing typed is lost, and closing asks about it.
            d.resumeEditing();
            throw;
        }
        if (hooks->saved) hooks->saved(d);
    };
    ds.afterDelete = [](db::DataSet& d) {
        try {
            saveStep(d);
        } catch (const db::Error&) {
            // A deletion that was not written brings the row back into the list: the list
            // shows what the database holds.
            d.cancelUpdates();
            throw;
        }
    };
    return *hooks;
}

bool TFrmAlap::BtnKeyDown(int key)
{
    QPushButton* b = key == Qt::Key_F5 ? BtnUj : key == Qt::Key_F4 ? BtnEdit : key == Qt::Key_F11 ? BtnKilep : nullptr;
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

bool TFrmAlap::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Consumed when acted on, so that F4 does not also open a combo box's list.
        if ((key == Qt::Key_F5 || key == Qt::Key_F4 || key == Qt::Key_F11) && BtnKeyDown(key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmAlap::attachKeys()
{
    if (keysAttached_) return;
    keysAttached_ = true;
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TFrmAlap::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    attachKeys();
    if (!placementRestored_ && DM) {
        placementRestored_ = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            dbaware::restorePlacement(sub, QString::fromLatin1(metaObject()->className()), DM->CurrentUserId);
            // Activation of the child window runs its activate handler.
            if (QMdiArea* area = sub->mdiArea()) {
                connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                    if (w == sub) FormActivate();
                });
            }
        }
        FormActivate();
    }
}

void TFrmAlap::wwDBGrid1TitleButtonClick(dbaware::DbGrid* grid, const QString& field)
{
    std::optional<bool> desc;
    guarded([&] { desc = dbaware::sortByColumnTitle(*grid, field); });
    if (desc && grid == wwDBGrid1) {
        SortField = field;
        SortDesc = *desc;
    }
}

bool TFrmAlap::closeEditing(db::DataSet& ds)
{
    if (!ds.isEditing()) return true;
    if (AskYesNo(QString(), QStringLiteral("Menti az adatokat?"), QString(), true)) {
        // A save that fails must not close the window as if it had worked: the reason is
        // shown and the row stays in editing for the user to correct.
        try {
            ds.post();
        } catch (const db::Abort&) {
            return false;
        } catch (const db::Error& err) {
            ShowError(err.message());
            if (!ds.isEditing()) guarded([&ds] { ds.edit(); });
            return false;
        }
    } else {
        guarded([&ds] { ds.cancel(); });
    }
    return true;
}

void TFrmAlap::closeEvent(QCloseEvent* e)
{
    if (applicationTerminating()) {
        e->accept();
        return;
    }
    if (DtsMain && !closeEditing(*DtsMain->dataSet())) {
        e->ignore();
        return;
    }
    db::commitAll(transactions_);
    if (DM)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            dbaware::savePlacement(sub, QString::fromLatin1(metaObject()->className()), DM->CurrentUserId);
    e->accept();
}
