#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

// "Felhasználók": the program's users (the cashiers) with their login and password.
// Users belong to no company: every live user is listed.
class TFrmFelhasznalok final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmFelhasznalok(QWidget* parent = nullptr);

    db::Transaction TrnFelhasznalo;
    db::DataSet QryFelhasznalo;

    dbaware::DbEdit* EdtNev;
    dbaware::DbEdit* EdtLogin;
    // Not bound: the password is kept only as its hash, so there is nothing to show.
    // Left empty when a user is edited, it keeps his password.
    QLineEdit* EdtPass1;
    QLineEdit* EdtPass2;
    dbaware::DbEdit* wwDBEdit1;

private:
    void DtsMainDataChange();
    // True when another live user (not the one with this ID) has this login name, case
    // and surrounding blanks aside.
    bool loginTaken(const db::Value& id, const QString& login);
    // Live users in the database other than the one with this ID, as committed now.
    qint64 otherLiveUsers(const db::Value& id);
};
