#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

class QToolButton;

// "Deviza nemek": the currencies and, below them, the notes and coins of the currency
// shown. The denominations have their own controls and navigator; the bottom buttons
// act on the currency.
class TFrmDeviza final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmDeviza(QWidget* parent = nullptr);
    // Esc cancels the denomination being typed first, then the currency.
    bool cancelEdit() override;

    db::Transaction TrnDeviza;
    db::Transaction TrnCimlet;
    db::DataSet QryDeviza;
    db::DataSet QryCimlet;
    dbaware::DataSource* DtsCimlet;

    dbaware::DbEdit* EdtDNev;
    dbaware::DbEdit* EdtDkod;
    dbaware::DbCalcEdit* EdtCimlet;
    dbaware::DbMappedCombo* CmbFajta;
    dbaware::DbGrid* GrdCimlet;

    // The record navigator of the denominations.
    QWidget* DBNavigator1;
    QToolButton* NavFirst;
    QToolButton* NavPrior;
    QToolButton* NavNext;
    QToolButton* NavLast;
    QToolButton* NavInsert;
    QToolButton* NavDelete;
    QToolButton* NavEdit;
    QToolButton* NavPost;
    QToolButton* NavCancel;
    QToolButton* NavRefresh;

private:
    void DtsMainDataChange();
    void navigatorStateChange();
};
