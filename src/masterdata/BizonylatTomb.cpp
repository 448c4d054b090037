#include "masterdata/BizonylatTomb.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Tables.h"

#include <QFormLayout>

namespace {
const QString kIssued = QStringLiteral("Figyelem! Ebben a tömbben már van bizonylat, az adatai nem módosíthatók.");
}

TFrmBizonylatTomb::TFrmBizonylatTomb(QWidget* parent)
    : TFrmAlap(parent),
      TrnBizonylatTomb(DM->IBDatabase()),
      TrnLookup(DM->IBDatabase()),
      QryBizonylatTomb(DM->IBDatabase(), TrnBizonylatTomb),
      QryPenztar(DM->IBDatabase(), TrnLookup),
      QryDeviza(DM->IBDatabase(), TrnLookup),
      QryAfa(DM->IBDatabase(), TrnLookup)
{
    setWindowTitle(QStringLiteral("Bizonylat tömb"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tomb.svg")));
    registerTransaction(&TrnBizonylatTomb);
    registerTransaction(&TrnLookup);

    auto& hooks = declareTable(QryBizonylatTomb, db::tables::bizonylatTomb());
    QryBizonylatTomb.setSql({"select bt.*,", "(select NEV from DEVIZA d where d.ID = bt.ID_DEVIZA) as NevDeviza,",
                             "(select nev from PENZTAR p where p.id = bt.PENZTAR_ID) as NevPenzar",
                             "from BIZONYLAT_TOMB bt", "where elo = 1", "and CEG_ID = :CEG"});

    QryPenztar.setSql({"select * from PENZTAR", "where elo = 1", "and CEG_ID = :CEG_ID"});
    QryDeviza.setSql({"select * from DEVIZA", "where elo = 1"});
    QryAfa.setSql({"select * from AFA", "order by nev"});

    const std::vector<dbaware::DbMappedCombo::Item> fajtak{{"Bevételi bizonylat", qint64(1)},
                                                           {"Kiadási bizonylat", qint64(-1)}};
    setMainDataSet(&QryBizonylatTomb, {{"NEV", "Bizonylat tömb neve", 60},
                                       {"BIZONYLAT_IRANYA", "Fajtája", 18,
                                        [](const db::Value& v) {
                                            auto i = db::toInt(v);
                                            return !i         ? QString()
                                                   : *i == 1  ? QStringLiteral("Bevételi bizonylat")
                                                   : *i == -1 ? QStringLiteral("Kiadási bizonylat")
                                                              : QString();
                                        }},
                                       {"NEVDEVIZA", "Devizanem", 50},
                                       {"NEVPENZAR", "Pénztár", 60},
                                       {"KEZDOSZORSZAM", "Kezdő sorszám", 10},
                                       {"ELOTAG", "Előtag", 8},
                                       {"UTOTAG", "Utótag", 8}});

    EdtBizonylatTombNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    CmbFajta = new dbaware::DbMappedCombo(DtsMain, "BIZONYLAT_IRANYA", fajtak, Panel2);
    CmbDeviza = new dbaware::DbLookupCombo(DtsMain, "ID_DEVIZA", &QryDeviza, "ID",
                                           {{"NEV", 50, "Deviza"}, {"KOD", 5, "Kód"}}, Panel2);
    CmbPenztar = new dbaware::DbLookupCombo(DtsMain, "PENZTAR_ID", &QryPenztar, "ID", {{"NEV", 60, ""}}, Panel2);
    EdtKezdoSorszam = new dbaware::DbSpinEdit(DtsMain, "KEZDOSZORSZAM", 1, 100000000, false, Panel2);
    EdtElotag = new dbaware::DbEdit(DtsMain, "ELOTAG", Panel2);
    EdtSorszam = new dbaware::DbEdit(DtsMain, "SORSZAM", Panel2);
    EdtSorszam->setFocusPolicy(Qt::NoFocus);
    JvDBSpinEdit1 = new dbaware::DbSpinEdit(DtsMain, "UTOTAG", 2000, 2100, true, Panel2);
    wwDBLookupCombo1 = new dbaware::DbLookupCombo(DtsMain, "ID_AFA", &QryAfa, "ID", {{"NEV", 50, "Áfa"}}, Panel2);
    wwDBEdit1 = new dbaware::DbEdit(DtsMain, "FOKONYVISZAM", Panel2);
    addField("Bizonylat tömb neve *", EdtBizonylatTombNev);
    addField("Fajtája*", CmbFajta);
    addField("Devizanem*", CmbDeviza);
    addField("Pénztár*", CmbPenztar);
    addField("Kezdő sorszám*", EdtKezdoSorszam);
    addField("Előtag", EdtElotag);
    addField("Akt. sorszám", EdtSorszam);
    addField("Utótag (Év)", JvDBSpinEdit1);
    addField("Áfa", wwDBLookupCombo1);
    addField("Főkönyvi szám", wwDBEdit1);
    // The read-only counter is shown, never typed into.
    connect(&QryBizonylatTomb, &db::DataSet::stateChanged, EdtSorszam, [this] { EdtSorszam->setReadOnly(true); });

    // Leaving a lookup shows the chosen name in the grid before the row is read back.
    auto copyOnExit = [this](dbaware::DbLookupCombo* combo, const char* field) {
        combo->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this, combo, field] {
            if (QryBizonylatTomb.isEditing()) QryBizonylatTomb.setValue(field, combo->currentText());
        });
    };
    copyOnExit(CmbPenztar, "NEVPENZAR");
    // A pad posts to its desk's ledger account unless told otherwise: choosing a desk
    // brings its account, where the field is empty or still holds the previous desk's.
    connect(CmbPenztar, &QComboBox::activated, this, [this] {
        if (!QryBizonylatTomb.isEditing()) return;
        const QString typed = db::toText(QryBizonylatTomb.value("FOKONYVISZAM")).value_or(QString()).trimmed();
        if (!typed.isEmpty() && typed != deskAccount_) return;
        if (!QryPenztar.locate("ID", QryBizonylatTomb.value("PENZTAR_ID"))) return;
        deskAccount_ = db::toText(QryPenztar.value("FOKONYVISZAM")).value_or(QString()).trimmed();
        QryBizonylatTomb.setValue("FOKONYVISZAM", deskAccount_);
    });
    copyOnExit(CmbDeviza, "NEVDEVIZA");

    QryBizonylatTomb.beforeInsert = [this](db::DataSet&) { EdtBizonylatTombNev->setFocus(); };
    hooks.defaults = [this](db::DataSet& ds) {
        ds.setValue("BIZONYLAT_IRANYA", qint64(0));
        ds.setValue("KEZDOSZORSZAM", qint64(1));
        ds.setValue("FOKONYVISZAM", QryPenztar.value("FOKONYVISZAM"));
        deskAccount_ = db::toText(QryPenztar.value("FOKONYVISZAM")).value_or(QString()).trimmed();
        ds.setValue("UTOTAG", QString::number(common::now().date().year()));
    };
    QryBizonylatTomb.beforeEdit = [this](db::DataSet& ds) {
        EdtBizonylatTombNev->setFocus();
        if (!db::isNull(ds.value("UTOLSOKIADAS")) || issuedVouchers(ds.value("ID"))) {
            ShowMessage(kIssued);
            throw db::Abort();
        }
    };
    hooks.checks = [this](db::DataSet& ds) {
        if (ds.text("NEV").isEmpty()) {
            ShowMessage(QStringLiteral("Nem adott meg nevet!"));
            EdtBizonylatTombNev->setFocus();
            throw db::Abort();
        }
        if (ds.asInt("BIZONYLAT_IRANYA").value_or(0) == 0) {
            ShowMessage(QStringLiteral("Nem adta meg a bizonylat fajtát!"));
            CmbFajta->setFocus();
            throw db::Abort();
        }
        if (db::isNull(ds.value("ID_DEVIZA"))) {
            ShowMessage(QStringLiteral("Nem adott meg devizanemet!"));
            CmbDeviza->setFocus();
            throw db::Abort();
        }
        if (db::isNull(ds.value("PENZTAR_ID"))) {
            ShowMessage(QStringLiteral("Nem rendelte pénztárhoz a bizonylatot!"));
            CmbPenztar->setFocus();
            throw db::Abort();
        }
        if (ds.state() == db::DataSet::State::Edit && issuedVouchers(ds.value("ID"))) {
            ShowMessage(kIssued);
            throw db::Abort();
        }
        ds.setValue("SORSZAM", qint64(ds.asInt("KEZDOSZORSZAM").value_or(1) - 1));
    };

    FormCreate();
}

bool TFrmBizonylatTomb::issuedVouchers(const db::Value& padId)
{
    db::Transaction tr(DM->IBDatabase());
    db::Query q(DM->IBDatabase(), tr,
                {"select UTOLSOKIADAS, SORSZAM, KEZDOSZORSZAM from BIZONYLAT_TOMB where ID = :ID"});
    q.setParam("ID", padId);
    q.open();
    if (q.eof()) return false;
    const bool issued = !q.isNull("UTOLSOKIADAS");
    q.close();
    return issued;
}

void TFrmBizonylatTomb::FormActivate()
{
    guarded([this] {
        QryDeviza.close();
        QryDeviza.open();
        QryPenztar.close();
        QryPenztar.setParam("CEG_ID", qint64(DM->CurrentCegId));
        QryPenztar.open();
        QryAfa.close();
        QryAfa.open();
    });
}
