#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/DataSource.h"
#include "dbaware/DbGrid.h"
#include "reports/SelectionPanel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;

// The selection-and-list window of the cash report: one cash desk's vouchers that match
// the selection, with the balance brought forward to the first date and the sums, and
// "Nyomtatás" for the printed report with its denomination page. Opened as
// TFrmPenztarJelentes; TFrmAfaLista is built on it.
class TFrmListaBeAllitParent : public QWidget {
    Q_OBJECT
public:
    explicit TFrmListaBeAllitParent(QWidget* parent = nullptr);
    ~TFrmListaBeAllitParent() override;

    reports::SelectionPanel* Sel;
    db::Transaction TrnLekerdez, TrnLekSeged, TrnNyito;
    db::DataSet QryLekerdez, QryLekSeged, QryNyito;
    dbaware::DataSource* DtsLekerdez;
    dbaware::DbGrid* wwDBGrid1;
    QPushButton* BtnKeres;
    QPushButton* BtnNyomtat;
    QPushButton* BtnNapi;  // "Napi jelentés": the daily cash reports of the chosen days
    QPushButton* BtnKilep;
    QStatusBar* StatusBar1;

    // The readable form of the last selection run.
    QString Feltetel;
    // The currency of the desk whose list was run (the denomination page breaks the
    // closing balance down in it).
    db::Value DevizaId;
    // The desk's closing balance of the period, when the last selection narrowed the
    // list beyond the desk and the dates (the report then prints it beside the list).
    std::optional<common::Money> DeskClosing;

    void BtnKeresClick();
    virtual void BtnNyomtatClick();
    void BtnNapiClick();
    void BtnKilepClick();

protected:
    // What the VAT list does differently.
    virtual bool deskRequired() const { return true; }
    virtual QString orderLine() const;
    virtual void DtsLekerdezStateChange();
    // After a run that listed (the VAT list reads its figures here).
    virtual void afterRun(const reports::Selection&) {}
    void closeEvent(QCloseEvent* e) override;

    QWidget* bottomPanel_;
};
