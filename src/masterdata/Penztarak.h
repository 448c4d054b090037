#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

class QGroupBox;

// "Pénztár": the cash desks of the current company, each with its opening balance of
// the current calendar year.
class TFrmPenztarak final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmPenztarak(QWidget* parent = nullptr);

    db::Transaction TrnPenztar;
    db::Transaction TrnNyito;
    db::Transaction TrnBank;
    db::Transaction TrnDeviza;
    db::DataSet QryPenztar;
    db::DataSet QryNyito;
    db::DataSet QryBank;
    db::DataSet QryDeviza;
    dbaware::DataSource* DtsNyito;

    dbaware::DbEdit* EdtNev;
    dbaware::DbLookupCombo* CmbBankSzla;
    dbaware::DbLookupCombo* CmbDeviza;
    dbaware::DbMemo* DBMemo1;
    dbaware::DbEdit* wwDBEdit1;
    dbaware::DbCalcEdit* EdtMaxZaro;
    dbaware::DbCalcEdit* EdtNyito;
    QPushButton* BtnNyitoRogzit;

    void FormActivate() override;
    void BtnNyitoRogzitClick();

private:
    void DtsMainDataChange();
    void DtsNyitoStateChange();
    static QString currentYear();
};
