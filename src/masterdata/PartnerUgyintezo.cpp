#include "masterdata/PartnerUgyintezo.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"

#include <QLabel>

TFrmPartnerUgyintezo::TFrmPartnerUgyintezo(QWidget* parent)
    : TFrmAlap(parent), TrnPartnerUgyint(DM->IBDatabase()), QryPartnerUgyint(DM->IBDatabase(), TrnPartnerUgyint)
{
    setWindowTitle(QStringLiteral("Partner ügyintéző"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/partner.svg")));
    registerTransaction(&TrnPartnerUgyint);

    auto& hooks = declareTable(QryPartnerUgyint, db::tables::ugyintezo());
    QryPartnerUgyint.setSql({"select * from UGYINTEZO", "where elo = 1 and ID_PARTNER = :PARTNER", "order by nev"});
    QryPartnerUgyint.setParam("PARTNER", qint64(partnerId_));

    setMainDataSet(&QryPartnerUgyint, {{"NEV", "Név", 25},
                                       {"BEOSZTAS", "Beosztás", 18},
                                       {"TELEFON", "Telefon", 14},
                                       {"FAX", "Fax", 14},
                                       {"E_MAIL", "E-mail", 22},
                                       {"SZEM_IG_SZAM", "Személyi ig. szám", 14}});
    LblPartner = new QLabel(Panel2);
    LblPartner->setTextFormat(Qt::PlainText);
    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtBeosztas = new dbaware::DbEdit(DtsMain, "BEOSZTAS", Panel2);
    EdtTelefon = new dbaware::DbEdit(DtsMain, "TELEFON", Panel2);
    EdtFax = new dbaware::DbEdit(DtsMain, "FAX", Panel2);
    EdtEmail = new dbaware::DbEdit(DtsMain, "E_MAIL", Panel2);
    EdtSzemIg = new dbaware::DbEdit(DtsMain, "SZEM_IG_SZAM", Panel2);
    addField("Partner:", LblPartner);
    addField("Név*", EdtNev);
    addField("Beosztás", EdtBeosztas);
    addField("Telefon", EdtTelefon);
    addField("Fax", EdtFax);
    addField("E-mail", EdtEmail);
    addField("Személyi ig. szám", EdtSzemIg);

    QryPartnerUgyint.beforeInsert = [this](db::DataSet&) {
        // A contact always belongs to a partner.
        if (partnerId_ < 0) throw db::Abort();
        EdtNev->setFocus();
    };
    QryPartnerUgyint.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };
    hooks.defaults = [this](db::DataSet& ds) { ds.setValue("ID_PARTNER", partnerId_); };
    hooks.checks = [this](db::DataSet&) {
        if (EdtNev->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adta meg az ügyintéző nevét!"));
            EdtNev->setFocus();
            throw db::Abort();
        }
    };

    FormCreate();
}

bool TFrmPartnerUgyintezo::SetPartner(qint64 partnerId, const QString& partnerName)
{
    if (partnerId == partnerId_ && QryPartnerUgyint.isActive()) {
        LblPartner->setText(partnerName);
        return true;
    }
    if (QryPartnerUgyint.isEditing() && !guarded([this] { QryPartnerUgyint.post(); })) return false;
    partnerId_ = partnerId;
    LblPartner->setText(partnerName);
    guarded([this] {
        QryPartnerUgyint.close();
        QryPartnerUgyint.setParam("PARTNER", partnerId_);
        QryPartnerUgyint.open();
    });
    return true;
}
