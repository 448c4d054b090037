#include "reports/ListaBeAllitParent.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "dbaware/DbGrid.h"
#include "dbaware/WindowPlacement.h"
#include "printing/Preview.h"
#include "reports/CashReportData.h"
#include "reports/DatePicker.h"
#include "reports/NapiJelentesNyomtat.h"
#include "reports/PenztarJelentesNyomtat.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// The grid's columns in the cash report and VAT list windows: the fields and titles the
// printed report's spreadsheet export writes (reports::CashReportRows::columns()).
std::vector<dbaware::GridColumn> cashReportColumns()
{
    return {{"BIZONYLATSZAM", "Bizonylatszám", 50},
            {"DATUM", "Dátum", 18},
            {"BEVETEL", "Bevétel", 19},
            {"KIADAS", "Kiadás", 19},
            {"PARTNER", "Partner", 60},
            {"JOGCIMEK", "Jogcím", 100}};
}
}  // namespace

TFrmListaBeAllitParent::TFrmListaBeAllitParent(QWidget* parent)
    : QWidget(parent),
      TrnLekerdez(DM->IBDatabase()),
      TrnLekSeged(DM->IBDatabase()),
      TrnNyito(DM->IBDatabase()),
      QryLekerdez(DM->IBDatabase(), TrnLekerdez),
      QryLekSeged(DM->IBDatabase(), TrnLekSeged),
      QryNyito(DM->IBDatabase(), TrnNyito)
{
    Sel = new reports::SelectionPanel(DM->IBDatabase(), this);
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(true);
        return b;
    };
    BtnKeres = button(QStringLiteral("Szűkítés"));
    BtnNyomtat = button(QStringLiteral("Nyomtatás"));
    BtnNyomtat->setEnabled(false);
    BtnNapi = button(QStringLiteral("Napi jelentés"));
    BtnNapi->setToolTip(QStringLiteral("Napi pénztárjelentés a pénztár választott napjairól, aláírásra"));
    BtnKilep = button(QStringLiteral("Kilépés"));

    // A year of a busy desk is thousands of vouchers: the grid reads them a page at a time
    // as it is scrolled; the printed report reads them all.
    QryLekerdez.setFetchPage(500);
    DtsLekerdez = new dbaware::DataSource(&QryLekerdez, false, this);
    wwDBGrid1 = new dbaware::DbGrid(&QryLekerdez, cashReportColumns(), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Tamorin pénztárprogram – Pénztárjelentés"));
    bottomPanel_ = new QWidget(this);
    bottomPanel_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnKeres);
    buttons->addWidget(BtnNyomtat);
    buttons->addWidget(BtnNapi);
    buttons->addStretch();
    buttons->addWidget(BtnKilep);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 0);
    root->addWidget(Sel);
    root->addLayout(buttons);
    root->addWidget(wwDBGrid1, 1);
    root->addWidget(bottomPanel_);
    root->addWidget(StatusBar1);

    connect(BtnKeres, &QPushButton::clicked, this, [this] { BtnKeresClick(); });
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnNapi, &QPushButton::clicked, this, [this] { BtnNapiClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { BtnKilepClick(); });
    connect(DtsLekerdez, &dbaware::DataSource::stateChanged, this, [this] { DtsLekerdezStateChange(); });

    resize(980, 560);
    try {
        Sel->open(DM->CurrentCegId);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

TFrmListaBeAllitParent::~TFrmListaBeAllitParent() = default;

QString TFrmListaBeAllitParent::orderLine() const { return reports::kCashReportOrder; }

void TFrmListaBeAllitParent::DtsLekerdezStateChange()
{
    BtnNyomtat->setEnabled(QryLekerdez.state() == db::DataSet::State::Browse);
}

void TFrmListaBeAllitParent::BtnKeresClick()
{
    if (deskRequired() && !Sel->CmbPenztar->isSet()) {
        ShowMessage(QStringLiteral("Nem adott meg pénztárat!"));
        Sel->CmbPenztar->setFocus();
        return;
    }
    const std::optional<reports::Selection> selection = Sel->read();
    if (!selection) return;
    // Every run reads every query anew from the controls as they are now; a run that
    // fails half-way leaves no list, so nothing of an earlier run can be printed under
    // this run's condition.
    for (db::DataSet* q : {&QryNyito, &QryLekerdez, &QryLekSeged}) q->close();
    try {
        // Only the first date decides the balance brought forward, always of the whole
        // desk (the current row of the desk list).
        reports::prepareNyito(QryNyito.query(), Sel->QryPenztar.value("ID"), selection->datumTol);
        QryNyito.open();
        DevizaId = Sel->QryPenztar.value("ID_DEVIZA");
        Feltetel = reports::prepareLekerdez(QryLekerdez.query(), DM->CurrentCegId, *selection, orderLine());
        QryLekerdez.open();
        Feltetel = reports::prepareLekSeged(QryLekSeged.query(), DM->CurrentCegId, *selection);
        QryLekSeged.open();
        // A list narrowed beyond the desk and the dates prints the desk's own balances
        // beside it, read with the list.
        DeskClosing.reset();
        if (selection->penztar && reports::narrowsBeyondDeskAndDates(*selection))
            DeskClosing = reports::deskClosingBalance(DM->IBDatabase(), TrnLekSeged, DM->CurrentCegId, *selection,
                                                      QryNyito.asMoney("NYITO").value_or(common::Money()));
    } catch (const db::Error& e) {
        ShowError(e.message());
        DtsLekerdezStateChange();
        return;
    }
    afterRun(*selection);
    DtsLekerdezStateChange();
}

void TFrmListaBeAllitParent::BtnNyomtatClick()
{
    if (!QryLekerdez.isActive() || !QryNyito.isActive()) {
        ShowError(QStringLiteral("Nincs leválogatott lista: előbb nyomja meg a Szűkítés gombot!"));
        return;
    }
    try {
        TFrmPenztarJelentesNyomtat form(DM->IBDatabase(), QryLekerdez, &QryLekSeged, DevizaId);
        form.setKereses(Feltetel);
        form.setNyito(QryNyito.asMoney("NYITO").value_or(common::Money()));
        if (DeskClosing) form.setDeskClosing(*DeskClosing);
        form.preview();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TFrmListaBeAllitParent::BtnNapiClick()
{
    if (!Sel->CmbPenztar->isSet()) {
        ShowMessage(QStringLiteral("Nem adott meg pénztárat!"));
        Sel->CmbPenztar->setFocus();
        return;
    }
    const std::optional<reports::Selection> selection = Sel->read();
    if (!selection) return;
    // A day's report is the whole desk's day: a narrower list would sign off part of it.
    if (reports::narrowsBeyondDeskAndDates(*selection)) {
        ShowMessage(
            QStringLiteral("A napi pénztárjelentés a pénztár minden bizonylatát tartalmazza: a pénztáron és "
                           "a dátumokon kívül ne adjon meg feltételt!"));
        return;
    }
    if (!selection->datumTol) {
        ShowMessage(
            QStringLiteral("Adja meg a napot a „Bizonylat dátum -tól” mezőben (több napé esetén a "
                           "„-ig” mezőben az utolsót)!"));
        Sel->DtpDatumTol->setFocus();
        return;
    }
    try {
        // The days are read in one snapshot: every figure of every page agrees.
        db::Transaction snapshot(DM->IBDatabase(), db::Transaction::Profile::ReadOnlySnapshot);
        TFrmNapiJelentesNyomtat form(
            DM->IBDatabase(),
            reports::readDeskDays(DM->IBDatabase(), snapshot, DM->CurrentCegId, *selection->penztar,
                                  *selection->datumTol, selection->datumIg.value_or(*selection->datumTol),
                                  Sel->QryPenztar.value("ID_DEVIZA")),
            selection->penztar->name, *selection->datumTol);
        snapshot.commit();
        printing::previewComposite(form.reports());
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TFrmListaBeAllitParent::BtnKilepClick() { dbaware::closeWindow(this); }

void TFrmListaBeAllitParent::closeEvent(QCloseEvent* e)
{
    Sel->commitAll();
    for (db::DataSet* q : {&QryLekerdez, &QryLekSeged, &QryNyito}) q->close();
    db::commitAll({&TrnLekerdez, &TrnLekSeged, &TrnNyito});
    e->accept();
}
