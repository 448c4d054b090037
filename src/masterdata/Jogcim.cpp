#include "masterdata/Jogcim.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"

#include <QFormLayout>

TFrmJogcim::TFrmJogcim(QWidget* parent)
    : TFrmAlap(parent), TrnJogcim(DM->IBDatabase()), TrnAfa(DM->IBDatabase()),
      QryJogcim(DM->IBDatabase(), TrnJogcim), QryAfa(DM->IBDatabase(), TrnAfa)
{
    setWindowTitle(QStringLiteral("Jogcímek"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/jogcim.svg")));
    registerTransaction(&TrnJogcim);
    registerTransaction(&TrnAfa);

    QryJogcim.setSql({"select * from JOGCIM", "where ELO=1 and ID_CEG = :CEG"});
    QryJogcim.setGenerator("GEN_JOGCIM", "ID");
    QryJogcim.updateSql().refreshSql = {"select * from JOGCIM", "where ID = :ID"};
    QryJogcim.updateSql().modifySql = {"update JOGCIM", "set",
                                       "  ELO = :ELO, FOKONYVISZAM = :FOKONYVISZAM, ID = :ID, ID_AFA = :ID_AFA,",
                                       "  ID_CEG = :ID_CEG, NEV = :NEV, UDATUM = :UDATUM, UJUZER = :UJUZER",
                                       "where", "  ID = :OLD_ID"};
    QryJogcim.updateSql().insertSql = {"insert into JOGCIM",
                                       "  (ELO, FOKONYVISZAM, ID, ID_AFA, ID_CEG, NEV, UDATUM, UJUZER)", "values",
                                       "  (:ELO, :FOKONYVISZAM, :ID, :ID_AFA, :ID_CEG, :NEV, :UDATUM, :UJUZER)"};
    QryJogcim.updateSql().deleteSql = {"update JOGCIM", "set", "  ELO = 0", "where", "  ID = :OLD_ID"};
    QryAfa.setSql({"select * from AFA"});

    setMainDataSet(&QryJogcim, {{"NEV", "Jogcím", 60}, {"FOKONYVISZAM", "Fökönyvi szám", 10}});
    EdtJogcim = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtFokonyv = new dbaware::DbEdit(DtsMain, "FOKONYVISZAM", Panel2);
    wwDBLookupCombo1 = new dbaware::DbLookupCombo(DtsMain, "ID_AFA", &QryAfa, "ID", {{"NEV", 50, "Áfa"}}, Panel2);
    addField("Jogcím*", EdtJogcim);
    addField("Fökönyvi szám", EdtFokonyv);
    addField("Áfa", wwDBLookupCombo1);

    QryJogcim.afterInsert = [](db::DataSet& ds) {
        ds.setValue("ELO", qint64(1));
        ds.setValue("ID_CEG", qint64(DM->CurrentCegId));
    };
    QryJogcim.beforePost = [this](db::DataSet& ds) {
        if (ds.text("NEV").trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Kérem adja meg a jogcím megnevezését!"));
            EdtJogcim->setFocus();
            throw db::Abort();
        }
        DM->CommonDataWrite(ds);
    };
    QryJogcim.afterPost = [](db::DataSet& ds) { saveStep(ds); };
    QryJogcim.afterDelete = [](db::DataSet& ds) { saveStep(ds); };

    FormCreate();
}

void TFrmJogcim::FormCreate()
{
    QryJogcim.setParam("CEG", qint64(DM->CurrentCegId));
    TFrmAlap::FormCreate();
    guarded([this] { QryAfa.open(); });
}

void TFrmJogcim::FormActivate()
{
    guarded([this] {
        QryAfa.close();
        QryAfa.open();
    });
}

void TFrmJogcim::BtnUjClick()
{
    EdtJogcim->setFocus();
    TFrmAlap::BtnUjClick();
}

void TFrmJogcim::BtnEditClick()
{
    EdtJogcim->setFocus();
    TFrmAlap::BtnEditClick();
}

bool TFrmJogcim::AddJogcim(const QString& name, const QString& ledgerAccount, const db::Value& afaId)
{
    enum class Mode { None, Inserting, Editing } mode = Mode::None;
    db::Value id, nev, fokonyv, afa;
    if (QryJogcim.isEditing()) {
        mode = QryJogcim.state() == db::DataSet::State::Insert ? Mode::Inserting : Mode::Editing;
        id = QryJogcim.value("ID");
        nev = QryJogcim.value("NEV");
        fokonyv = QryJogcim.value("FOKONYVISZAM");
        afa = QryJogcim.value("ID_AFA");
        QryJogcim.cancel();
    }
    const bool added = guarded([&] {
        QryJogcim.insert();
        QryJogcim.setValue("FOKONYVISZAM", ledgerAccount.isEmpty() ? db::Value{} : db::Value(ledgerAccount));
        QryJogcim.setValue("NEV", name);
        QryJogcim.setValue("ID_AFA", afaId);
        QryJogcim.post();
    });
    if (!added) return false;
    guarded([&] {
        if (mode == Mode::Inserting) QryJogcim.insert();
        else if (mode == Mode::Editing && QryJogcim.locate("ID", id)) QryJogcim.edit();
        if (QryJogcim.isEditing()) {
            QryJogcim.setValue("NEV", nev);
            QryJogcim.setValue("FOKONYVISZAM", fokonyv);
            QryJogcim.setValue("ID_AFA", afa);
        }
    });
    return true;
}
