#pragma once

#include "dbaware/DbControls.h"
#include "masterdata/Alap.h"

class QLabel;

// "Partner ügyintéző": the contact persons of one partner, opened from the partner
// window on the partner shown there.
class TFrmPartnerUgyintezo final : public TFrmAlap {
    Q_OBJECT
public:
    explicit TFrmPartnerUgyintezo(QWidget* parent = nullptr);

    db::Transaction TrnPartnerUgyint;
    db::DataSet QryPartnerUgyint;

    QLabel* LblPartner;
    dbaware::DbEdit* EdtNev;
    dbaware::DbEdit* EdtBeosztas;
    dbaware::DbEdit* EdtTelefon;
    dbaware::DbEdit* EdtFax;
    dbaware::DbEdit* EdtEmail;
    dbaware::DbEdit* EdtSzemIg;

    // Lists the contacts of this partner. A contact still being typed for the previous
    // partner is saved first; false (and the previous partner kept) when it is refused.
    bool SetPartner(qint64 partnerId, const QString& partnerName);
    qint64 partnerId() const { return partnerId_; }

private:
    qint64 partnerId_ = -1;
};
