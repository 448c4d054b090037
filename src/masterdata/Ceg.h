#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Cégadatok": every live company whose books the program can keep, not only the
// current one. Saving the current company's row takes effect in the data module at once.
class TFrmCeg final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmCeg(QWidget* parent = nullptr);

    db::Transaction TrnCeg;
    db::Transaction TrnVaros;
    db::DataSet QryCeg;
    db::DataSet QryVaros;

    dbaware::DbEdit* EdtNev;
    dbaware::DbLookupCombo* CmbVaros;
    dbaware::DbEdit* EdtCim;
    dbaware::DbEdit* EdtAdoszam;
    dbaware::DbCheckBox* wwCheckBox1;
    dbaware::DbCheckBox* ChkSzigoru;
    dbaware::DbCalcEdit* EdtKpKorlat;
    dbaware::DbEdit* EdtCegjegyzek;
    dbaware::DbMappedCombo* CmbNegativ;

    void FormCreate() override;
    void FormActivate() override;

private:
    void CmbVarosCloseUp(int index);
};
