#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Ország": the countries of partner addresses and cities, shared by all companies.
class TFrmOrszag final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmOrszag(QWidget* parent = nullptr);

    db::Transaction TrnOrszag;
    db::DataSet QryOrszag;

    dbaware::DbEdit* EdtNev;
    dbaware::DbEdit* wwDBEdit2;
};
