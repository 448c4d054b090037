#include "masterdata/Afa.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"

// The list reads in a browsing transaction of its own, as every other master-data window:
// the data module's transaction is the start-up's, and a list kept in it would hold one
// old snapshot open for as long as the window stays open.
TFrmAfa::TFrmAfa(QWidget* parent) : TFrmAlap(parent), TrnAfa(DM->IBDatabase()), QryAfa(DM->IBDatabase(), TrnAfa)
{
    setWindowTitle(QStringLiteral("Áfa"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/afa.svg")));
    registerTransaction(&TrnAfa);

    auto& hooks = declareTable(QryAfa, db::tables::afa());
    QryAfa.setSql({"select * from AFA", "where elo = 1", "order by nev"});

    setMainDataSet(&QryAfa, {{"NEV", "Áfa név", 50}, {"AFASZ", "Áfa %", 10}});
    EdtAfaNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtAfaSz = new dbaware::DbSpinEdit(DtsMain, "AFASZ", 0, 99, false, Panel2);
    EdtAfaKod = new dbaware::DbEdit(DtsMain, "AFAKOD", Panel2);
    addField("Áfa megnevezése*", EdtAfaNev);
    addField("Áfa % *", EdtAfaSz);
    addField("Áfa könyvelési kódja", EdtAfaKod);

    hooks.defaults = [this](db::DataSet& ds) {
        ds.setValue("AFASZ", qint64(0));
        EdtAfaNev->setFocus();
    };
    ownDeleteQuestion = true;
    QryAfa.beforeDelete = [](db::DataSet&) {
        if (!AskYesNo(QString(), QStringLiteral("Biztosan törölni akarja a kulcsot?"), QString(), false))
            throw db::Abort();
    };
    hooks.checks = [this](db::DataSet&) {
        if (EdtAfaNev->text().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adta meg az áfa nevét"));
            EdtAfaNev->setFocus();
            throw db::Abort();
        }
    };
    // A confirmed deletion is written at once (the shared after-delete save), like every
    // other change here: otherwise the rate would vanish from the list yet stay live for
    // every other window.

    FormCreate();
}
