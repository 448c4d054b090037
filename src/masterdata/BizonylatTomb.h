#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Bizonylat tömb": the voucher pads of the current company. A pad may be changed only
// while no voucher has been issued from it.
class TFrmBizonylatTomb final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmBizonylatTomb(QWidget* parent = nullptr);

    db::Transaction TrnBizonylatTomb;
    db::Transaction TrnLookup;
    db::DataSet QryBizonylatTomb;
    db::DataSet QryPenztar;
    db::DataSet QryDeviza;
    db::DataSet QryAfa;

    dbaware::DbEdit* EdtBizonylatTombNev;
    dbaware::DbMappedCombo* CmbFajta;
    dbaware::DbLookupCombo* CmbDeviza;
    dbaware::DbLookupCombo* CmbPenztar;
    dbaware::DbSpinEdit* EdtKezdoSorszam;
    dbaware::DbEdit* EdtElotag;
    dbaware::DbEdit* EdtSorszam;
    dbaware::DbSpinEdit* JvDBSpinEdit1;
    dbaware::DbLookupCombo* wwDBLookupCombo1;
    dbaware::DbEdit* wwDBEdit1;

    void FormActivate() override;

private:
    // Whether a voucher has been issued from the pad, as the database says now: the row
    // this window loaded may be older than another workstation's first voucher.
    bool issuedVouchers(const db::Value& padId);
    // The desk's ledger account last put into the pad's field (not typed by the user).
    QString deskAccount_;
};
