#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Jogcímek": the transaction titles of the current company, with their ledger accounts
// and VAT rates. AddJogcim lets voucher entry record a title typed on an item line.
class TFrmJogcim final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmJogcim(QWidget* parent = nullptr);

    db::Transaction TrnJogcim;
    db::Transaction TrnAfa;
    db::DataSet QryJogcim;
    db::DataSet QryAfa;

    dbaware::DbEdit* EdtJogcim;
    dbaware::DbEdit* EdtFokonyv;
    dbaware::DbLookupCombo* wwDBLookupCombo1;

    void FormCreate() override;
    void FormActivate() override;
    void BtnUjClick() override;
    void BtnEditClick() override;

    // Adds and saves a live title of the current company, leaving a row the window was
    // typing as it was. False when the new title was refused (its message was shown).
    bool AddJogcim(const QString& name, const QString& ledgerAccount, const db::Value& afaId);
};
