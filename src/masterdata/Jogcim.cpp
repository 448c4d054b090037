#include "masterdata/Jogcim.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"

#include <QFormLayout>

TFrmJogcim::TFrmJogcim(QWidget* parent)
    : TFrmAlap(parent),
      TrnJogcim(DM->IBDatabase()),
      TrnAfa(DM->IBDatabase()),
      QryJogcim(DM->IBDatabase(), TrnJogcim),
      QryAfa(DM->IBDatabase(), TrnAfa)
{
    setWindowTitle(QStringLiteral("Jogcímek"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/jogcim.svg")));
    registerTransaction(&TrnJogcim);
    registerTransaction(&TrnAfa);

    auto& hooks = declareTable(QryJogcim, db::tables::jogcim());
    QryJogcim.setSql({"select * from JOGCIM", "where ELO=1 and ID_CEG = :CEG"});
    QryAfa.setSql({"select * from AFA"});

    setMainDataSet(&QryJogcim, {{"NEV", "Jogcím", 60}, {"FOKONYVISZAM", "Főkönyvi szám", 10}});
    EdtJogcim = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtFokonyv = new dbaware::DbEdit(DtsMain, "FOKONYVISZAM", Panel2);
    wwDBLookupCombo1 = new dbaware::DbLookupCombo(DtsMain, "ID_AFA", &QryAfa, "ID", {{"NEV", 50, "Áfa"}}, Panel2);
    addField("Jogcím*", EdtJogcim);
    addField("Főkönyvi szám", EdtFokonyv);
    addField("Áfa", wwDBLookupCombo1);

    hooks.checks = [this](db::DataSet& ds) {
        if (ds.text("NEV").trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Kérem adja meg a jogcím megnevezését!"));
            EdtJogcim->setFocus();
            throw db::Abort();
        }
    };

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
        if (mode == Mode::Inserting)
            QryJogcim.insert();
        else if (mode == Mode::Editing && QryJogcim.locate("ID", id))
            QryJogcim.edit();
        if (QryJogcim.isEditing()) {
            QryJogcim.setValue("NEV", nev);
            QryJogcim.setValue("FOKONYVISZAM", fokonyv);
            QryJogcim.setValue("ID_AFA", afa);
        }
    });
    return true;
}
