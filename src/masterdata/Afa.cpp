#include "masterdata/Afa.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"

TFrmAfa::TFrmAfa(QWidget* parent) : TFrmAlap(parent), QryAfa(DM->IBDatabase(), DM->database().trnIbDatabase())
{
    setWindowTitle(QStringLiteral("Áfa"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/afa.svg")));
    registerTransaction(&DM->database().trnIbDatabase());

    QryAfa.setSql({"select * from AFA", "where elo = 1", "order by nev"});
    QryAfa.setGenerator("GEN_AFA", "ID");
    QryAfa.updateSql().refreshSql = {"select * from AFA", "where ID = :ID"};
    QryAfa.updateSql().modifySql = {"update AFA", "set",
                                    "  AFASZ = :AFASZ, ELO = :ELO, ID = :ID, NEV = :NEV, UDATUM = :UDATUM,",
                                    "  UJUZER = :UJUZER, AFAKOD = :AFAKOD", "where", "  ID = :OLD_ID"};
    QryAfa.updateSql().insertSql = {"insert into AFA", "  (AFASZ, ELO, ID, NEV, UDATUM, UJUZER, AFAKOD)", "values",
                                    "  (:AFASZ, :ELO, :ID, :NEV, :UDATUM, :UJUZER, :AFAKOD)"};
    QryAfa.updateSql().deleteSql = {"update AFA", "set", "  ELO = 0", "where", "  ID = :OLD_ID"};

    setMainDataSet(&QryAfa, {{"NEV", "Áfa név", 50}, {"AFASZ", "Áfa %", 10}});
    EdtAfaNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtAfaSz = new dbaware::DbSpinEdit(DtsMain, "AFASZ", 0, 99, false, Panel2);
    EdtAfaKod = new dbaware::DbEdit(DtsMain, "AFAKOD", Panel2);
    addField("Áfa megnevezése*", EdtAfaNev);
    addField("Áfa % *", EdtAfaSz);
    addField("Áfa könyvelési kódja", EdtAfaKod);

    QryAfa.afterInsert = [this](db::DataSet& ds) {
        ds.setValue("ELO", qint64(1));
        ds.setValue("AFASZ", qint64(0));
        EdtAfaNev->setFocus();
    };
    QryAfa.beforeDelete = [](db::DataSet&) {
        if (!AskYesNo(QString(), QStringLiteral("Biztosan törölni akarja a kulcsot?"), QString(), false))
            throw db::Abort();
    };
    QryAfa.beforePost = [this](db::DataSet& ds) {
        if (EdtAfaNev->text().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adta meg az áfa nevét"));
            EdtAfaNev->setFocus();
            throw db::Abort();
        }
        DM->CommonDataWrite(ds);
    };
    QryAfa.afterPost = [](db::DataSet& ds) { saveStep(ds); };
    // A confirmed deletion is written at once, like every other change here: otherwise
    // the rate would vanish from the list yet stay live for every other window.
    QryAfa.afterDelete = [](db::DataSet& ds) { saveStep(ds); };

    FormCreate();
}
