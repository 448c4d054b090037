#pragma once

#include "db/DataSet.h"
#include "db/TableDesc.h"
#include "db/Transaction.h"
#include "dbaware/DataSource.h"
#include "dbaware/DbGrid.h"
#include "dbaware/EnterAsTab.h"

#include <QWidget>

#include <functional>
#include <vector>

class QFormLayout;
class QPushButton;

// The common list-and-edit window of the master data: a grid on the left, the edit panel
// (Panel2) on the right, six buttons at the bottom. It owns the button enabling by the
// main data set's state, F5/F4/F11, the closing question, the commit of the window's
// transactions on close, the company parameter and the title-click sort.
//
// A derived window creates its queries and controls in its constructor, calls
// setMainDataSet(), and ends its constructor with FormCreate().
class TFrmAlap : public QWidget, public dbaware::EscapeKey {
    Q_OBJECT
public:
    explicit TFrmAlap(QWidget* parent = nullptr);
    ~TFrmAlap() override;

    QWidget* Panel1;
    QWidget* Panel2;
    QFormLayout* Panel2Form;
    QPushButton* BtnUj;
    QPushButton* BtnEdit;
    QPushButton* BtnDelete;
    QPushButton* BtnOk;
    QPushButton* BtnMegsem;
    QPushButton* BtnKilep;
    dbaware::DbGrid* wwDBGrid1 = nullptr;
    dbaware::DataSource* DtsMain = nullptr;

    QString SortField;
    bool SortDesc = false;

    // Binds the company parameter and opens the main data set; errors leave an empty list.
    virtual void FormCreate();
    // Runs when the window becomes the active child window.
    virtual void FormActivate() {}

    virtual void BtnUjClick();
    virtual void BtnEditClick();
    virtual void BtnDeleteClick();
    virtual void BtnOkClick();
    virtual void BtnMegsemClick();
    void BtnKilepClick();

    // The function keys; true when one was acted on.
    bool BtnKeyDown(int key);
    // Sorts the grid's data set by the clicked column (only in browse state).
    void wwDBGrid1TitleButtonClick(dbaware::DbGrid* grid, const QString& field);

    // The save step: this data set's cached changes written in a unit of work of their
    // own and committed there; on failure nothing is written and the changes stay cached.
    static void saveStep(db::DataSet& ds);

    // What a window adds to the hooks every declared table shares. The shared ones:
    // after insert ELO := 1 and the company column := the current company; before post
    // the stamps (CommonDataWrite); after post and after delete the save step.
    struct TableHooks {
        db::DataSet::Hook defaults;  // after insert, after the shared defaults
        db::DataSet::Hook checks;    // before post, before the stamps: refuse by db::Abort, or settle values
        db::DataSet::Hook saved;     // after post, after the save step
    };
    // Gives the data set the table's select, write statements and generator, and the
    // shared hooks. The window then states only what differs: its own select, its
    // focus moves, and what it puts into the returned hooks.
    static TableHooks& declareTable(db::DataSet& ds, const db::TableDesc& table);
    // Runs an action of the window: a refused post stays silent, a database error is
    // shown in the error box. True when it went through.
    static bool guarded(const std::function<void()>& action);
    // The closing question for a row being edited: "Igen" saves (a refusal or a failure
    // keeps the window open: false), "Nem" drops the change.
    static bool closeEditing(db::DataSet& ds);

    // Esc: cancels the row being edited ("Mégsem"); false when none is.
    bool cancelEdit() override;

protected:
    // Set by a window whose delete hook asks its own question: the base then asks none.
    bool ownDeleteQuestion = false;
    // Creates the data source (autoEdit off) and the grid for the main data set.
    void setMainDataSet(db::DataSet* ds, std::vector<dbaware::GridColumn> columns);
    // Transactions committed when the window closes.
    void registerTransaction(db::Transaction* tr) { transactions_.push_back(tr); }
    // Adds a labelled control to the edit panel.
    void addField(const QString& label, QWidget* control);
    void DtsMainStateChange();

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachKeys();
    std::vector<db::Transaction*> transactions_;
    bool keysAttached_ = false;
    bool placementRestored_ = false;
    QString firstColumn_;  // the grid's first field: names the row a deletion asks about
};
