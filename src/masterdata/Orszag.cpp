#include "masterdata/Orszag.h"

#include "app/DataModule.h"

TFrmOrszag::TFrmOrszag(QWidget* parent)
    : TFrmAlap(parent), TrnOrszag(DM->IBDatabase()), QryOrszag(DM->IBDatabase(), TrnOrszag)
{
    setWindowTitle(QStringLiteral("Ország"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orszag.svg")));
    registerTransaction(&TrnOrszag);

    QryOrszag.setSql({"select * from ORSZAG", "where elo = 1"});
    QryOrszag.setGenerator("GEN_ORSZAG", "ID");
    auto& u = QryOrszag.updateSql();
    u.refreshSql = {"select * from ORSZAG", "where ID = :ID"};
    u.modifySql = {"update ORSZAG", "set",
                   "  CODE = :CODE, ELO = :ELO, ID = :ID, NEV = :NEV, UDATUM = :UDATUM, UJUZER = :UJUZER",
                   "where", "  ID = :OLD_ID"};
    u.insertSql = {"insert into ORSZAG", "  (CODE, ELO, ID, NEV, UDATUM, UJUZER)", "values",
                   "  (:CODE, :ELO, :ID, :NEV, :UDATUM, :UJUZER)"};
    u.deleteSql = {"update ORSZAG", "set", "  ELO = 0", "where", "  ID = :OLD_ID"};

    setMainDataSet(&QryOrszag, {{"NEV", "Ország név", 100}, {"CODE", "Kód", 2}});
    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    wwDBEdit2 = new dbaware::DbEdit(DtsMain, "CODE", Panel2);
    wwDBEdit2->setMaximumWidth(60);
    addField("Ország név *", EdtNev);
    addField("Ország kód*", wwDBEdit2);

    QryOrszag.beforeInsert = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryOrszag.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryOrszag.afterInsert = [](db::DataSet& ds) { ds.setValue("ELO", qint64(1)); };
    QryOrszag.beforePost = [](db::DataSet& ds) { DM->CommonDataWrite(ds); };
    QryOrszag.afterPost = [](db::DataSet& ds) { saveStep(ds); };
    QryOrszag.afterDelete = [](db::DataSet& ds) { saveStep(ds); };

    FormCreate();
}
