#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

#include <QPointer>

class TFrmPartnerUgyintezo;

// "Partner adatok": the payers and payees of the current company with their seat and
// mailing addresses. The seat city can be found by its postal code; the partner's
// contact persons open in their own window.
class TFrmPartner final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmPartner(QWidget* parent = nullptr);
    ~TFrmPartner() override;

    db::Transaction TrnPartner;
    db::Transaction TrnLookup;
    db::DataSet QryPartner;
    db::DataSet QryCimOrszag;
    db::DataSet QryLevOrszag;
    db::DataSet QryCimVaros;
    db::DataSet QryLevVaros;

    dbaware::DbEdit* EdtCeg;
    dbaware::DbLookupCombo* CmbCimOrszag;
    dbaware::DbLookupCombo* CmbCimVaros;
    QLineEdit* EdtIrsz;
    dbaware::DbEdit* wwDBEdit2;
    dbaware::DbEdit* wwDBEdit3;
    dbaware::DbEdit* wwDBEdit4;
    dbaware::DbCheckBox* ChkMaganszemely;
    dbaware::DbMemo* wwDBRichEdit1;
    dbaware::DbLookupCombo* CmbLevOrszag;
    dbaware::DbLookupCombo* CmbLevVaros;
    dbaware::DbEdit* wwDBEdit5;
    QPushButton* BtnUgyintezo;

    // The contacts window opened from here (null when closed).
    QPointer<TFrmPartnerUgyintezo> FrmUgyintezo;

    void FormCreate() override;
    void FormActivate() override;
    void BtnUgyintezoClick();
    void EdtIrszExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DtsCimVarosDataChange();
    // Puts the seat-city lookup on the partner's city, so the postal-code box shows it.
    void followSeatCity();
};
