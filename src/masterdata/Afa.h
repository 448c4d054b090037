#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Áfa": the VAT rates, shared by all companies. The list works in the data module's
// own transaction.
class TFrmAfa final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmAfa(QWidget* parent = nullptr);

    db::Transaction TrnAfa;
    db::DataSet QryAfa;
    dbaware::DbEdit* EdtAfaNev;
    dbaware::DbSpinEdit* EdtAfaSz;
    dbaware::DbEdit* EdtAfaKod;
};
