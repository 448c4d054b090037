#include "masterdata/PartnerUgyintezo.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"

#include <QLabel>

TFrmPartnerUgyintezo::TFrmPartnerUgyintezo(QWidget* parent)
    : TFrmAlap(parent), TrnPartnerUgyint(DM->IBDatabase()), QryPartnerUgyint(DM->IBDatabase(), TrnPartnerUgyint)
{
    setWindowTitle(QStringLiteral("Partner ügyintéző"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/partner.svg")));
    registerTransaction(&TrnPartnerUgyint);

    QryPartnerUgyint.setSql({"select * from UGYINTEZO", "where elo = 1 and ID_PARTNER = :PARTNER", "order by nev"});
    QryPartnerUgyint.setParam("PARTNER", qint64(partnerId_));
    QryPartnerUgyint.setGenerator("GEN_UGYINTEZO", "ID");
    auto& u = QryPartnerUgyint.updateSql();
    u.refreshSql = {"select * from UGYINTEZO", "where ID = :ID"};
    u.modifySql = {"update UGYINTEZO", "set",
                   "  BEOSZTAS = :BEOSZTAS, E_MAIL = :E_MAIL, ELO = :ELO, FAX = :FAX, ID = :ID,",
                   "  ID_PARTNER = :ID_PARTNER, NEV = :NEV, SZEM_IG_SZAM = :SZEM_IG_SZAM, TELEFON = :TELEFON,",
                   "  UDATUM = :UDATUM, UJUZER = :UJUZER",
                   "where", "  ID = :OLD_ID"};
    u.insertSql = {"insert into UGYINTEZO",
                   "  (BEOSZTAS, E_MAIL, ELO, FAX, ID, ID_PARTNER, NEV, SZEM_IG_SZAM, TELEFON, UDATUM, UJUZER)",
                   "values",
                   "  (:BEOSZTAS, :E_MAIL, :ELO, :FAX, :ID, :ID_PARTNER, :NEV, :SZEM_IG_SZAM, :TELEFON, :UDATUM,",
                   "   :UJUZER)"};
    u.deleteSql = {"update UGYINTEZO", "set", "  ELO = 0", "where", "  ID = :OLD_ID"};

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
    QryPartnerUgyint.afterInsert = [this](db::DataSet& ds) {
        ds.setValue("ELO", qint64(1));
        ds.setValue("ID_PARTNER", partnerId_);
    };
    QryPartnerUgyint.beforePost = [this](db::DataSet& ds) {
        if (EdtNev->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adta meg az ügyintéző nevét!"));
            EdtNev->setFocus();
            throw db::Abort();
        }
        DM->CommonDataWrite(ds);
    };
    QryPartnerUgyint.afterPost = [](db::DataSet& ds) { saveStep(ds); };
    QryPartnerUgyint.afterDelete = [](db::DataSet& ds) { saveStep(ds); };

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
