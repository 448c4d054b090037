#include "masterdata/Orszag.h"

#include "app/DataModule.h"
#include "db/Tables.h"

TFrmOrszag::TFrmOrszag(QWidget* parent)
    : TFrmAlap(parent), TrnOrszag(DM->IBDatabase()), QryOrszag(DM->IBDatabase(), TrnOrszag)
{
    setWindowTitle(QStringLiteral("Ország"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orszag.svg")));
    registerTransaction(&TrnOrszag);

    declareTable(QryOrszag, db::tables::orszag());

    setMainDataSet(&QryOrszag, {{"NEV", "Ország név", 100}, {"CODE", "Kód", 2}});
    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    wwDBEdit2 = new dbaware::DbEdit(DtsMain, "CODE", Panel2);
    wwDBEdit2->setMaximumWidth(60);
    addField("Ország név *", EdtNev);
    addField("Ország kód*", wwDBEdit2);

    QryOrszag.beforeInsert = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryOrszag.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };

    FormCreate();
}
