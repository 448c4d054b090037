#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Bankszámlák": the bank accounts the cash desks draw cash from. A deleted account
// is removed from the table, not only marked.
class TFrmBankSzla final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmBankSzla(QWidget* parent = nullptr);

    db::Transaction TrnBank;
    db::DataSet QryBank;

    dbaware::DbEdit* EdtBankNev;
    dbaware::DbEdit* EdtBankSzla;
};
