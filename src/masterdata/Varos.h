#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

class QLineEdit;

// "Város": the cities with their postal codes, shared by all companies, with a search
// by postal code and name prefix.
class TFrmVaros final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmVaros(QWidget* parent = nullptr);

    db::Transaction TrnVaros;
    db::Transaction TrnOrszag;
    db::DataSet QryVaros;
    db::DataSet QryOrszag;

    dbaware::DbEdit* EdtNev;
    dbaware::DbEdit* EdtIrsz;
    dbaware::DbLookupCombo* CmbOrszag;
    QLineEdit* EdtIrszKeres;
    QLineEdit* EdtVerosKeres;
    QPushButton* BtnKeres;

    void FormCreate() override;
    void FormActivate() override;
    void BtnKeresClick();
    void EdtIrszKeresExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
