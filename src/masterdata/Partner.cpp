#include "masterdata/Partner.h"

#include "app/DataModule.h"
#include "app/Workspace.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"
#include "masterdata/PartnerUgyintezo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {
// The fixed id of the home country in the country table.
constexpr qint64 kHazaiOrszag = 97;
}  // namespace

TFrmPartner::TFrmPartner(QWidget* parent)
    : TFrmAlap(parent),
      TrnPartner(DM->IBDatabase()),
      TrnLookup(DM->IBDatabase()),
      QryPartner(DM->IBDatabase(), TrnPartner),
      QryCimOrszag(DM->IBDatabase(), TrnLookup),
      QryLevOrszag(DM->IBDatabase(), TrnLookup),
      QryCimVaros(DM->IBDatabase(), TrnLookup),
      QryLevVaros(DM->IBDatabase(), TrnLookup)
{
    setWindowTitle(QStringLiteral("Partner adatok"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/partner.svg")));
    registerTransaction(&TrnPartner);
    registerTransaction(&TrnLookup);

    auto& hooks = declareTable(QryPartner, db::tables::partner());
    QryPartner.setSql({"select * from PARTNER", "where elo = 1", "and CEG_ID = :ceg"});

    for (db::DataSet* q : {&QryCimOrszag, &QryLevOrszag}) q->setSql({"select * from ORSZAG", "where elo = 1"});
    for (db::DataSet* q : {&QryCimVaros, &QryLevVaros}) q->setSql({"select * from VAROS", "where elo = 1"});

    setMainDataSet(&QryPartner, {{"NEV", "Név", 60}, {"UTCA", "Utca", 60}});

    const std::vector<dbaware::DbLookupCombo::Column> orszagCols{{"NEV", 100, "Ország"}, {"CODE", 2, "Kód"}};
    const std::vector<dbaware::DbLookupCombo::Column> varosCols{{"NEV", 60, ""}};
    EdtCeg = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    CmbCimOrszag = new dbaware::DbLookupCombo(DtsMain, "ID_ORSZAG", &QryCimOrszag, "ID", orszagCols, Panel2);
    CmbCimVaros = new dbaware::DbLookupCombo(DtsMain, "ID_VAROS", &QryCimVaros, "ID", varosCols, Panel2);
    EdtIrsz = new QLineEdit(Panel2);
    EdtIrsz->setMaxLength(10);
    EdtIrsz->setMaximumWidth(90);
    EdtIrsz->setToolTip(QStringLiteral("Irányítószám"));
    wwDBEdit2 = new dbaware::DbEdit(DtsMain, "UTCA", Panel2);
    wwDBEdit3 = new dbaware::DbEdit(DtsMain, "ADO_SZLA", Panel2);
    wwDBEdit4 = new dbaware::DbEdit(DtsMain, "BANK_SZLA", Panel2);
    // A private person is outside the cash-payment limit between businesses.
    ChkMaganszemely = new dbaware::DbCheckBox(DtsMain, "MAGANSZEMELY", QStringLiteral("Magánszemély"), Panel2);
    wwDBRichEdit1 = new dbaware::DbMemo(DtsMain, "MGJ", Panel2);
    wwDBRichEdit1->setMaximumHeight(80);

    // The postal code comes first: typing it finds the city.
    auto* cityRow = new QWidget(Panel2);
    auto* cityLayout = new QHBoxLayout(cityRow);
    cityLayout->setContentsMargins(0, 0, 0, 0);
    cityLayout->addWidget(EdtIrsz);
    cityLayout->addWidget(CmbCimVaros, 1);

    addField("Név: *", EdtCeg);
    addField("Ország:", CmbCimOrszag);
    addField("Város", cityRow);
    addField("Utca", wwDBEdit2);
    addField("Adó szám:", wwDBEdit3);
    addField("Bankszla. sz.:", wwDBEdit4);
    addField(QString(), ChkMaganszemely);
    addField("Megjegyzés:", wwDBRichEdit1);

    auto* group = new QGroupBox(QStringLiteral("Levelezési cím"), Panel2);
    CmbLevOrszag = new dbaware::DbLookupCombo(DtsMain, "ID_ORSZAG_LEV", &QryLevOrszag, "ID", orszagCols, group);
    CmbLevVaros = new dbaware::DbLookupCombo(DtsMain, "ID_VAROS_LEV", &QryLevVaros, "ID", varosCols, group);
    wwDBEdit5 = new dbaware::DbEdit(DtsMain, "UTCA_LEV", group);
    auto* gl = new QFormLayout(group);
    gl->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gl->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    gl->addRow(QStringLiteral("Ország"), CmbLevOrszag);
    gl->addRow(QStringLiteral("Város"), CmbLevVaros);
    gl->addRow(QStringLiteral("Utca"), wwDBEdit5);
    Panel2Form->addRow(group);

    BtnUgyintezo = new QPushButton(QStringLiteral("Ügyintézők"), Panel2);
    BtnUgyintezo->setAutoDefault(true);
    BtnUgyintezo->setFocusPolicy(Qt::ClickFocus);  // not in the way of typing a partner
    Panel2Form->addRow(QString(), BtnUgyintezo);

    setTabOrder(EdtCeg, CmbCimOrszag);
    setTabOrder(CmbCimOrszag, EdtIrsz);
    setTabOrder(EdtIrsz, CmbCimVaros);
    setTabOrder(CmbCimVaros, wwDBEdit2);
    setTabOrder(wwDBEdit2, wwDBEdit3);
    setTabOrder(wwDBEdit3, wwDBEdit4);
    setTabOrder(wwDBEdit4, ChkMaganszemely);
    setTabOrder(ChkMaganszemely, wwDBRichEdit1);
    setTabOrder(wwDBRichEdit1, CmbLevOrszag);
    setTabOrder(CmbLevOrszag, CmbLevVaros);
    setTabOrder(CmbLevVaros, wwDBEdit5);

    connect(BtnUgyintezo, &QPushButton::clicked, this, [this] { BtnUgyintezoClick(); });
    connect(&QryCimVaros, &db::DataSet::currentChanged, this, [this](int) { DtsCimVarosDataChange(); });
    connect(&QryPartner, &db::DataSet::currentChanged, this, [this](int) { followSeatCity(); });
    connect(&QryPartner, &db::DataSet::dataChanged, this, [this](int field) {
        if (field < 0 || field == QryPartner.fieldIndex("ID_VAROS")) followSeatCity();
    });
    // Like the bound boxes, the postal code takes typing only while a partner is edited.
    auto followState = [this] { EdtIrsz->setReadOnly(!QryPartner.isEditing()); };
    connect(&QryPartner, &db::DataSet::stateChanged, this, followState);
    followState();
    EdtIrsz->installEventFilter(this);
    for (QWidget* combo : {CmbCimOrszag, CmbCimVaros, CmbLevOrszag, CmbLevVaros}) combo->installEventFilter(this);

    QryPartner.beforeInsert = [this](db::DataSet&) { EdtCeg->setFocus(); };
    QryPartner.beforeEdit = [this](db::DataSet&) { EdtCeg->setFocus(); };
    hooks.defaults = [this](db::DataSet& ds) {
        ds.setValue("ID_ORSZAG", kHazaiOrszag);
        ds.setValue("MAGANSZEMELY", qint64(0));
        EdtCeg->setFocus();
    };
    hooks.checks = [this](db::DataSet&) {
        if (EdtCeg->text().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adott meg partner nevet!"));
            EdtCeg->setFocus();
            throw db::Abort();
        }
    };

    FormCreate();
}

TFrmPartner::~TFrmPartner()
{
    // A contacts window of its own (outside a main window) does not outlive the partners.
    if (FrmUgyintezo && !FrmUgyintezo->parentWidget()) delete FrmUgyintezo.data();
}

void TFrmPartner::FormCreate()
{
    TFrmAlap::FormCreate();
    guarded([this] {
        for (db::DataSet* q : {&QryCimOrszag, &QryCimVaros, &QryLevOrszag, &QryLevVaros}) q->open();
    });
    followSeatCity();
}

void TFrmPartner::FormActivate()
{
    guarded([this] {
        for (db::DataSet* q : {&QryCimOrszag, &QryCimVaros, &QryLevOrszag, &QryLevVaros}) {
            q->close();
            q->open();
        }
    });
    followSeatCity();
}

void TFrmPartner::DtsCimVarosDataChange()
{
    EdtIrsz->setText(QryCimVaros.isActive() ? QryCimVaros.text("IRSZ") : QString());
}

void TFrmPartner::followSeatCity()
{
    if (!QryCimVaros.isActive()) return;
    const db::Value city = QryPartner.value("ID_VAROS");
    if (db::isNull(city) || !QryCimVaros.locate("ID", city)) {
        EdtIrsz->clear();
        return;
    }
    DtsCimVarosDataChange();
}

void TFrmPartner::EdtIrszExit()
{
    // Outside editing there is no partner row to take the city.
    if (!QryPartner.isEditing() || !QryCimVaros.isActive()) return;
    const QString typed = EdtIrsz->text();
    // An empty box only passed through: the city stays as chosen in the list.
    if (typed.isEmpty()) return;
    if (!QryCimVaros.isEmpty() && typed == QryCimVaros.text("IRSZ")) {
        QryPartner.setValue("ID_VAROS", QryCimVaros.value("ID"));
        return;
    }
    QryCimVaros.first();
    const int irsz = QryCimVaros.fieldIndex("IRSZ");
    for (int r = 0; r < QryCimVaros.recordCount(); ++r) {
        if (db::displayText(QryCimVaros.valueAt(r, irsz)) == typed) {
            QryCimVaros.moveTo(r);
            QryPartner.setValue("ID_VAROS", QryCimVaros.value("ID"));
            return;
        }
    }
    ShowMessage(QStringLiteral("Nem találom a várost az irányító szám alapján"));
    EdtIrsz->setText(typed);
}

void TFrmPartner::BtnUgyintezoClick()
{
    if (!QryPartner.isActive() || QryPartner.isEmpty()) return;
    // Contacts belong to a saved partner: one being typed is saved first.
    if (QryPartner.isEditing() && !guarded([this] { QryPartner.post(); })) return;
    const qint64 id = QryPartner.asInt("ID").value_or(-1);
    const QString name = QryPartner.text("NEV");
    TFrmPartnerUgyintezo* w = nullptr;
    if (FrmMain) {
        w = static_cast<TFrmPartnerUgyintezo*>(FrmMain->MDI_Create_form(TFrmPartnerUgyintezo::staticMetaObject,
                                                                        [] { return new TFrmPartnerUgyintezo(); }));
    } else {
        if (!FrmUgyintezo) {
            FrmUgyintezo = new TFrmPartnerUgyintezo();
            FrmUgyintezo->setAttribute(Qt::WA_DeleteOnClose);
        }
        w = FrmUgyintezo;
        w->show();
        w->raise();
        w->activateWindow();
    }
    FrmUgyintezo = w;
    w->SetPartner(id, name);
}

bool TFrmPartner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtIrsz && event->type() == QEvent::FocusOut) {
        // Leaving the box, not switching to another window or opening a popup.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) EdtIrszExit();
    } else if (event->type() == QEvent::FocusIn && QryPartner.isEditing()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* combo = qobject_cast<QComboBox*>(watched);
        // A country or city list opens when the user moves into it with the keyboard.
        if (combo && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            QTimer::singleShot(0, combo, [combo] {
                if (combo->hasFocus() && !combo->view()->isVisible()) combo->showPopup();
            });
        }
    }
    return TFrmAlap::eventFilter(watched, event);
}
