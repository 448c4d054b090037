#include "masterdata/Deviza.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString fajtaText(const db::Value& v)
{
    const auto f = db::toInt(v);
    return !f ? QString() : *f == 1 ? QStringLiteral("Érme") : *f == 2 ? QStringLiteral("Papír") : QString();
}

// A face value as an amount is written: "20 000", "0,05".
QString cimletText(const db::Value& v)
{
    const auto m = db::toMoney(v);
    if (!m) return db::displayText(v);
    QString t = m->toString();
    if (t.endsWith(QStringLiteral(",00"))) t.chop(3);
    return t;
}
}  // namespace

TFrmDeviza::TFrmDeviza(QWidget* parent)
    : TFrmAlap(parent),
      TrnDeviza(DM->IBDatabase()),
      TrnCimlet(DM->IBDatabase()),
      QryDeviza(DM->IBDatabase(), TrnDeviza),
      QryCimlet(DM->IBDatabase(), TrnCimlet)
{
    setWindowTitle(QStringLiteral("Deviza nemek"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/deviza.svg")));
    registerTransaction(&TrnDeviza);
    registerTransaction(&TrnCimlet);

    auto& devizaHooks = declareTable(QryDeviza, db::tables::deviza());
    QryDeviza.setSql({"select * from DEVIZA", "where elo = 1", "order by NEV"});
    auto& cimletHooks = declareTable(QryCimlet, db::tables::cimletek());
    QryCimlet.setSql({"select * from CIMLETEK", "where elo=1 and ID_DEVIZA = :Deviza", "order by cimlet"});

    setMainDataSet(&QryDeviza, {{"KOD", "Deviza kód", 5}, {"NEV", "Deviza név", 50}});
    // Typing into a denomination's controls starts editing it.
    DtsCimlet = new dbaware::DataSource(&QryCimlet, true, this);

    EdtDkod = new dbaware::DbEdit(DtsMain, "KOD", Panel2);
    EdtDkod->setMaximumWidth(80);
    EdtDNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    addField("Deviza kód*", EdtDkod);
    addField("Deviza név*", EdtDNev);

    auto* group = new QGroupBox(QStringLiteral("Címletek"), Panel2);
    EdtCimlet = new dbaware::DbCalcEdit(DtsCimlet, "CIMLET", group);
    EdtCimlet->setLimits(common::kNonNegativeAmount);
    EdtCimlet->setMaximumWidth(140);
    CmbFajta = new dbaware::DbMappedCombo(
        DtsCimlet, "FAJTA", {{QStringLiteral("Érme"), qint64(1)}, {QStringLiteral("Papír"), qint64(2)}}, group);
    CmbFajta->setMaximumWidth(140);

    DBNavigator1 = new QWidget(group);
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    auto navButton = [&](const QString& text, const QString& tip) {
        auto* b = new QToolButton(DBNavigator1);
        b->setText(text);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);  // moving between rows is the grid's (arrows)
        b->setMinimumWidth(26);
        nav->addWidget(b);
        return b;
    };
    NavFirst = navButton(QStringLiteral("|◀"), QStringLiteral("Első"));
    NavPrior = navButton(QStringLiteral("◀"), QStringLiteral("Előző"));
    NavNext = navButton(QStringLiteral("▶"), QStringLiteral("Következő"));
    NavLast = navButton(QStringLiteral("▶|"), QStringLiteral("Utolsó"));
    NavInsert = navButton(QStringLiteral("+"), QStringLiteral("Új címlet"));
    NavDelete = navButton(QStringLiteral("−"), QStringLiteral("Címlet törlése"));
    NavEdit = navButton(QStringLiteral("✎"), QStringLiteral("Címlet módosítása"));
    NavPost = navButton(QStringLiteral("✔"), QStringLiteral("Címlet mentése"));
    NavCancel = navButton(QStringLiteral("✖"), QStringLiteral("Módosítás elvetése"));
    NavRefresh = navButton(QStringLiteral("↻"), QStringLiteral("Frissítés"));
    nav->addStretch();
    // The buttons that change a denomination are reached by Tab and pressed by Enter, and
    // have keys of their own while the focus is among the denominations.
    NavInsert->setToolTip(QStringLiteral("Új címlet (Ins)"));
    NavDelete->setToolTip(QStringLiteral("Címlet törlése (Ctrl+Del)"));
    NavPost->setToolTip(QStringLiteral("Címlet mentése (Ctrl+Enter)"));
    NavCancel->setToolTip(QStringLiteral("Módosítás elvetése (Esc)"));
    for (QToolButton* b : {NavInsert, NavDelete, NavEdit, NavPost, NavCancel}) b->setFocusPolicy(Qt::TabFocus);
    auto shortcut = [group](const QKeySequence& keys, QToolButton* button) {
        auto* s = new QShortcut(keys, group);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, button, [button] {
            if (button->isEnabled()) button->click();
        });
    };
    shortcut(QKeySequence(Qt::Key_Insert), NavInsert);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), NavDelete);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), NavPost);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), NavPost);

    GrdCimlet = new dbaware::DbGrid(&QryCimlet,
                                    {{"CIMLET", "Címlet", 10, cimletText}, {"FAJTA", "Fajta", 10, fajtaText}}, group);
    connect(GrdCimlet, &dbaware::DbGrid::titleButtonClick, this,
            [this](const QString& f) { wwDBGrid1TitleButtonClick(GrdCimlet, f); });

    auto* gForm = new QFormLayout;
    gForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gForm->addRow(QStringLiteral("Címlet"), EdtCimlet);
    gForm->addRow(QStringLiteral("Fajta"), CmbFajta);
    auto* gl = new QVBoxLayout(group);
    gl->addLayout(gForm);
    gl->addWidget(DBNavigator1);
    gl->addWidget(GrdCimlet, 1);
    // The denominations take the height the edit panel has below the currency.
    auto* column = static_cast<QVBoxLayout*>(Panel2->layout());
    delete column->takeAt(column->count() - 1);
    column->addWidget(group, 1);

    connect(NavFirst, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.first(); }); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.prior(); }); });
    connect(NavNext, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.next(); }); });
    connect(NavLast, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.last(); }); });
    connect(NavInsert, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.insert(); }); });
    connect(NavDelete, &QToolButton::clicked, this, [this] {
        if (AskYesNo(QString(), QStringLiteral("Törli a címletet?"), QString(), false))
            guarded([this] { QryCimlet.remove(); });
    });
    connect(NavEdit, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.edit(); }); });
    connect(NavPost, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.post(); }); });
    connect(NavCancel, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.cancel(); }); });
    connect(NavRefresh, &QToolButton::clicked, this, [this] { guarded([this] { QryCimlet.refresh(); }); });
    connect(&QryCimlet, &db::DataSet::rowsChanged, this, [this] { navigatorStateChange(); });
    connect(&QryCimlet, &db::DataSet::stateChanged, this, [this] { navigatorStateChange(); });
    connect(&QryCimlet, &db::DataSet::currentChanged, this, [this] { navigatorStateChange(); });

    // The denominations shown are always the current currency's.
    connect(&QryDeviza, &db::DataSet::dataChanged, this, [this](int) { DtsMainDataChange(); });
    // A denomination still being typed when the currency is saved is saved with it.
    devizaHooks.saved = [this](db::DataSet&) {
        if (QryCimlet.isEditing()) guarded([this] { QryCimlet.post(); });
    };

    QryDeviza.beforeInsert = [this](db::DataSet&) { EdtDkod->setFocus(); };
    QryDeviza.beforeEdit = [this](db::DataSet&) { EdtDkod->setFocus(); };

    QryCimlet.beforeInsert = [this](db::DataSet&) {
        // A denomination belongs to a currency.
        if (!QryDeviza.isActive() || QryDeviza.isEmpty()) throw db::Abort();
    };
    cimletHooks.defaults = [this](db::DataSet& ds) {
        ds.setValue("ID_DEVIZA", QryDeviza.value("ID"));
        ds.setValue("FAJTA", qint64(1));
        EdtCimlet->setFocus();
    };
    QryCimlet.beforeEdit = [this](db::DataSet&) {
        // Picking the kind in its list starts editing too: the focus stays there.
        if (!CmbFajta->hasFocus()) EdtCimlet->setFocus();
    };

    FormCreate();
    navigatorStateChange();
}

bool TFrmDeviza::cancelEdit()
{
    if (QryCimlet.isEditing()) {
        guarded([this] { QryCimlet.cancel(); });
        GrdCimlet->setFocus();
        return true;
    }
    return TFrmAlap::cancelEdit();
}

void TFrmDeviza::DtsMainDataChange()
{
    guarded([this] {
        // The same currency read back (after its save): a denomination being typed stays.
        if (QryCimlet.isActive() && QryCimlet.isEditing() && QryDeviza.isActive() &&
            db::toInt(QryCimlet.query().param("Deviza")) == db::toInt(QryDeviza.value("ID")))
            return;
        // Closing drops a denomination being edited for the previous currency.
        QryCimlet.close();
        if (!QryDeviza.isActive()) return;
        QryCimlet.setParam("Deviza", QryDeviza.value("ID"));
        QryCimlet.open();
    });
}

void TFrmDeviza::navigatorStateChange()
{
    const bool active = QryCimlet.isActive();
    const bool editing = QryCimlet.isEditing();
    const bool browse = active && !editing;
    const bool rows = browse && !QryCimlet.isEmpty();
    const int row = QryCimlet.recNo();
    NavFirst->setEnabled(rows && row > 0);
    NavPrior->setEnabled(rows && row > 0);
    NavNext->setEnabled(rows && row < QryCimlet.recordCount() - 1);
    NavLast->setEnabled(rows && row < QryCimlet.recordCount() - 1);
    NavInsert->setEnabled(browse);
    NavDelete->setEnabled(rows);
    NavEdit->setEnabled(rows);
    NavPost->setEnabled(editing);
    NavCancel->setEnabled(editing);
    NavRefresh->setEnabled(browse);
}
