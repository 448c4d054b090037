#include "masterdata/Penztarak.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Tables.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

TFrmPenztarak::TFrmPenztarak(QWidget* parent)
    : TFrmAlap(parent),
      TrnPenztar(DM->IBDatabase()),
      TrnNyito(DM->IBDatabase()),
      TrnBank(DM->IBDatabase()),
      TrnDeviza(DM->IBDatabase()),
      QryPenztar(DM->IBDatabase(), TrnPenztar),
      QryNyito(DM->IBDatabase(), TrnNyito),
      QryBank(DM->IBDatabase(), TrnBank),
      QryDeviza(DM->IBDatabase(), TrnDeviza)
{
    setWindowTitle(QStringLiteral("Pénztár"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/penztar.svg")));
    for (db::Transaction* t : {&TrnPenztar, &TrnNyito, &TrnBank, &TrnDeviza}) registerTransaction(t);

    auto& hooks = declareTable(QryPenztar, db::tables::penztar());
    // The list shows deleted desks too; the bank's and the currency's names come with it.
    const QStringList select{"select p.*,", "(select nev from bank b where p.bank_id = b.id) as nevbank,",
                             "(select nev from deviza d where p.id_deviza = d.id) as nevdeviza", "from PENZTAR p"};
    QryPenztar.setSql(select + QStringList{"where CEG_ID = :CEG"});
    QryPenztar.updateSql().refreshSql = select + QStringList{"where ID = :ID"};

    auto& nyitoHooks = declareTable(QryNyito, db::tables::nyito());
    QryNyito.setSql({"select * from NYITO", "where ev = :EV and ID_PENZTAR = :IDP"});
    QryBank.setSql({"select * from BANK"});
    QryDeviza.setSql({"select * from DEVIZA", "where elo = 1"});

    setMainDataSet(&QryPenztar,
                   {{"NEV", "Név", 60}, {"MGJ", "MGJ", 10}, {"NEVDEVIZA", "Deviza", 50}, {"NEVBANK", "Bank", 60}});
    DtsNyito = new dbaware::DataSource(&QryNyito, true, this);

    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    CmbBankSzla = new dbaware::DbLookupCombo(DtsMain, "BANK_ID", &QryBank, "ID",
                                             {{"BANKSZAMLA", 30, "Bankszámla"}, {"NEV", 60, "Bank"}}, Panel2);
    CmbDeviza = new dbaware::DbLookupCombo(DtsMain, "ID_DEVIZA", &QryDeviza, "ID",
                                           {{"NEV", 50, "Deviza"}, {"KOD", 5, "Kód"}}, Panel2);
    DBMemo1 = new dbaware::DbMemo(DtsMain, "MGJ", Panel2);
    DBMemo1->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    DBMemo1->setMaximumHeight(90);
    wwDBEdit1 = new dbaware::DbEdit(DtsMain, "FOKONYVISZAM", Panel2);
    addField("Pénztár név*", EdtNev);
    addField("Bankszámla", CmbBankSzla);
    addField("Valuta*", CmbDeviza);
    addField("Megjegyzés", DBMemo1);
    addField("Főkönyvi szám", wwDBEdit1);
    // The cash policy's limit on the cash left in the desk at the end of a day; empty:
    // the desk has none.
    EdtMaxZaro = new dbaware::DbCalcEdit(DtsMain, "MAX_ZARO_KESZLET", Panel2);
    EdtMaxZaro->setLimits(common::kNonNegativeAmount);
    addField("Max. záró pénzkészlet", EdtMaxZaro);

    auto* group = new QGroupBox(QStringLiteral("Nyitó egyenleg"), Panel2);
    EdtNyito = new dbaware::DbCalcEdit(DtsNyito, "NYITO", group);
    BtnNyitoRogzit = new QPushButton(QStringLiteral("Nyitó mentése"), group);
    BtnNyitoRogzit->setAutoDefault(true);
    auto* gl = new QHBoxLayout(group);
    gl->addWidget(EdtNyito, 1);
    gl->addWidget(BtnNyitoRogzit);
    Panel2Form->addRow(group);

    connect(BtnNyitoRogzit, &QPushButton::clicked, this, [this] { BtnNyitoRogzitClick(); });
    connect(DtsNyito, &dbaware::DataSource::stateChanged, this, [this] { DtsNyitoStateChange(); });
    connect(&QryPenztar, &db::DataSet::dataChanged, this, [this](int) { DtsMainDataChange(); });
    connect(&QryPenztar, &db::DataSet::currentChanged, this, [this](int) { DtsMainDataChange(); });

    QryPenztar.beforeInsert = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryPenztar.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };
    hooks.defaults = [this](db::DataSet& ds) {
        // The balance row of the year for the new desk; saved with the desk.
        if (!QryNyito.isActive()) DtsMainDataChange();
        QryNyito.append();
        QryNyito.setValue("ID_PENZTAR", ds.value("ID"));
        QryNyito.setValue("EV", currentYear());
        QryNyito.setValue("NYITO", common::Money());
        ds.setValue("MAX_ZARO_KESZLET", db::Value{});  // no limit until the policy sets one
    };
    hooks.checks = [this](db::DataSet&) {
        if (EdtNev->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adta meg a pénztár nevét!"));
            EdtNev->setFocus();
            throw db::Abort();
        }
        if (CmbDeviza->currentText().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adott meg valutát!"));
            CmbDeviza->setFocus();
            throw db::Abort();
        }
        if (QryPenztar.asMoney("MAX_ZARO_KESZLET").value_or(common::Money()).isNegative()) {
            ShowMessage(QStringLiteral("A max. záró pénzkészlet nem lehet negatív!"));
            EdtMaxZaro->setFocus();
            throw db::Abort();
        }
    };
    hooks.saved = [this](db::DataSet&) {
        if (QryNyito.state() == db::DataSet::State::Insert) QryNyito.post();
    };

    nyitoHooks.checks = [this](db::DataSet& ds) {
        if (ds.text("EV").isEmpty()) ds.setValue("EV", currentYear());
        if (db::isNull(ds.value("ID_PENZTAR"))) ds.setValue("ID_PENZTAR", QryPenztar.value("ID"));
    };

    FormCreate();
    DtsNyitoStateChange();
}

QString TFrmPenztarak::currentYear() { return QString::number(common::now().date().year()); }

void TFrmPenztarak::FormActivate()
{
    guarded([this] {
        QryBank.close();
        QryBank.open();
        // A desk being typed stays: the user may have come back from adding the bank
        // account it needs. Only an idle list is read again.
        if (!QryPenztar.isEditing()) {
            QryPenztar.close();
            QryPenztar.open();
        }
        QryDeviza.close();
        QryDeviza.open();
    });
}

void TFrmPenztarak::DtsMainDataChange()
{
    if (!QryPenztar.isActive()) return;
    const db::Value id = QryPenztar.value("ID");
    if (QryNyito.isActive() && db::displayText(QryNyito.query().param("IDP")) == db::displayText(id)) return;
    guarded([&] {
        QryNyito.close();  // an unsaved balance of the previous desk is dropped
        QryNyito.setParam("EV", currentYear());
        QryNyito.setParam("IDP", id);
        QryNyito.open();
    });
}

void TFrmPenztarak::DtsNyitoStateChange() { BtnNyitoRogzit->setEnabled(QryNyito.isEditing()); }

void TFrmPenztarak::BtnNyitoRogzitClick()
{
    // A new balance row of a desk that is itself being typed is saved with the desk;
    // otherwise the button saves it at once, edited or new.
    if (QryNyito.state() == db::DataSet::State::Edit ||
        (QryNyito.state() == db::DataSet::State::Insert && QryPenztar.state() == db::DataSet::State::Browse))
        guarded([this] { QryNyito.post(); });
}
