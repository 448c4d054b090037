#include "vouchers/BeKiParent.h"

#include "app/DataModule.h"
#include "app/Workspace.h"
#include "common/HuFormat.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "common/Win1250.h"
#include "db/Error.h"
#include "dbaware/WindowPlacement.h"
#include "masterdata/Alap.h"
#include "masterdata/Jogcim.h"
#include "printing/DataSetRows.h"
#include "vouchers/BizSzamVatNyomtat.h"
#include "vouchers/PenztarBizNyomtat.h"
#include "vouchers/VoucherRules.h"
#include "vouchers/VoucherStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using Guard = TFrmAlap;
const char* const kPadSql[] = {"select b.*,", "(select kod from deviza d where d.id = b.ID_DEVIZA) as devizakod,",
                               "(select nev from deviza d where d.id = b.ID_DEVIZA) as devizanev",
                               "from BIZONYLAT_TOMB b", "where b.PENZTAR_ID = :PENZTAR",
                               "and b.BIZONYLAT_IRANYA = :IRANY"};
QStringList padSql()
{
    QStringList l;
    for (const char* s : kPadSql) l << QString::fromLatin1(s);
    return l;
}
}  // namespace

TFrmBeKiParent::TFrmBeKiParent(int irany, QWidget* parent)
    : QWidget(parent), Irany(irany), TrnPenztar(DM->IBDatabase()), TrnBizonylatTomb(DM->IBDatabase()),
      TrnBizonylat(DM->IBDatabase()), TrnTetel(DM->IBDatabase()), TrnLookup(DM->IBDatabase()),
      QryPenztar(DM->IBDatabase(), TrnPenztar), QryBizonylatTomb(DM->IBDatabase(), TrnBizonylatTomb),
      QryBizonylat(DM->IBDatabase(), TrnBizonylat), QryBizonylatTetel(DM->IBDatabase(), TrnTetel),
      QryPartner(DM->IBDatabase(), TrnLookup), QryJogcim(DM->IBDatabase(), TrnLookup),
      QryAfa(DM->IBDatabase(), TrnLookup)
{
    vouchers::configureHeader(QryBizonylat);
    vouchers::configureItems(QryBizonylatTetel);
    QryBizonylatTomb.setSql(padSql());
    QryPartner.setSql({"select p.*,", "(select v.irsz || ' ' || v.nev from varos v where v.id = p.id_varos) as calcvaros",
                       " from PARTNER p", "where elo = 1", "order by nev"});
    QryJogcim.setSql({"select * from JOGCIM", "where elo = 1", "and ID_CEG = :CEG", "order by nev"});
    QryAfa.setSql({"select * from AFA", "where elo = 1"});

    // The header is put into editing only by its buttons; an item line starts editing as
    // soon as the user types into it.
    DtsMain = new dbaware::DataSource(&QryBizonylat, false, this);
    DtsBizonylatTetel = new dbaware::DataSource(&QryBizonylatTetel, true, this);

    PageControl1 = new QTabWidget(this);
    buildPage1();
    buildPage2();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(PageControl1);
    wireHeader();
    wireItems();
    installEventFilter(this);
}

TFrmBeKiParent::~TFrmBeKiParent() = default;

QString TFrmBeKiParent::directionCaption() const
{
    return Irany == 1 ? QStringLiteral("Bevételi pénztárbizonylat") : QStringLiteral("Kiadási pénztárbizonylat");
}

QString TFrmBeKiParent::iniFileName()
{
    // Beside the program, or in the user's configuration folder for an installed one.
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const common::AppPaths paths = DM ? DM->paths() : common::AppPaths::forProgramFolder(exe.absolutePath());
    return paths.voucherIniFile(exe.completeBaseName());
}

QWidget* TFrmBeKiParent::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

// ---------------------------------------------------------------------------------
// Layout

void TFrmBeKiParent::buildPage1()
{
    auto* page = new QWidget(PageControl1);
    CmbPenztar = new QComboBox(page);
    CmbTomb = new QComboBox(page);
    BtnBizTombValaszt = new QPushButton(QStringLiteral("Tovább"), page);
    BtnBizTombValaszt->setAutoDefault(true);
    BtnBizTombValaszt->setEnabled(false);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Pénztár"), page), 0, 0);
    grid->addWidget(CmbPenztar, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bizonylat tömb"), page), 1, 0);
    grid->addWidget(CmbTomb, 1, 1);
    grid->addWidget(BtnBizTombValaszt, 1, 2);
    grid->setColumnStretch(1, 1);
    PageControl1->addTab(page, QStringLiteral("Pénztár és tömb választás"));

    connect(CmbPenztar, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row != QryPenztar.recNo()) QryPenztar.moveTo(row);
        padChosenChanged();
    });
    connect(CmbTomb, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row != QryBizonylatTomb.recNo()) QryBizonylatTomb.moveTo(row);
        padChosenChanged();
    });
    connect(&QryPenztar, &db::DataSet::currentChanged, this, [this](int) { loadPads(); });
    connect(BtnBizTombValaszt, &QPushButton::clicked, this, [this] { BtnBizTombValasztClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0) PageControl1->setTabVisible(1, false);
    });
}

void TFrmBeKiParent::buildPage2()
{
    auto* page = new QWidget(PageControl1);
    Panel2 = new QWidget(page);
    Panel2->setEnabled(false);

    EdtBizonylatszam = new dbaware::DbEdit(DtsMain, "BIZONYLATSZAM", Panel2);
    EdtBizonylatszam->lock();
    EdtBizonylatszam->setFocusPolicy(Qt::NoFocus);
    // A number with a two-letter prefix and a year suffix shows whole.
    EdtBizonylatszam->setMinimumWidth(
        EdtBizonylatszam->fontMetrics().horizontalAdvance(QStringLiteral("FB/000000001/2026")) + 16);
    CmbPartner = new dbaware::DbLookupCombo(DtsMain, "ID_PARTNER", &QryPartner, "ID", {{"NEV", 60, ""}}, Panel2);
    CmbPartner->setDropDownOnTyping(true);
    BtnUjPartner = new QPushButton(QStringLiteral("+"), Panel2);
    BtnUjPartner->setToolTip(QStringLiteral("Új partner felvétele"));
    BtnUjPartner->setFixedWidth(28);
    BtnUjPartner->setFocusPolicy(Qt::NoFocus);
    DtpDatum = new dbaware::DbDateEdit(DtsMain, "DATUM", Panel2);
    EdtSzumBrutto = new dbaware::DbCalcEdit(DtsMain, "BRUTTO", Panel2);
    EdtSzumBrutto->lock();
    EdtSzumBrutto->setFocusPolicy(Qt::NoFocus);

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Bizonylatszám"), Panel2), 0, 0);
    header->addWidget(EdtBizonylatszam, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Partner"), Panel2), 0, 2);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(CmbPartner, 1);
    partnerRow->addWidget(BtnUjPartner);
    header->addLayout(partnerRow, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Dátum"), Panel2), 1, 0);
    header->addWidget(DtpDatum, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Bruttó összeg"), Panel2), 1, 2);
    header->addWidget(EdtSzumBrutto, 1, 3);
    header->setColumnStretch(3, 1);

    // The item panel lies inside the header panel: disabling the header (a closed
    // voucher) disables the item entry too.
    auto* items = new QGroupBox(QStringLiteral("Tétel"), Panel2);
    CmbJogcim = new dbaware::DbTextCombo(DtsBizonylatTetel, "JOGCIM_NEV", &QryJogcim, "NEV", items);
    EdtSzamlaszam = new dbaware::DbEdit(DtsBizonylatTetel, "SZAMLASZAM", items);
    EdtFokonyviSzam = new dbaware::DbEdit(DtsBizonylatTetel, "JOGCIIM_FOKONYV", items);
    EdtBrutto = new dbaware::DbCalcEdit(DtsBizonylatTetel, "BRUTTO", items);
    CmbAfa = new dbaware::DbLookupCombo(DtsBizonylatTetel, "AFA_ID", &QryAfa, "ID", {{"NEV", 50, ""}}, items);
    EdtKtgHely = new dbaware::DbEdit(DtsBizonylatTetel, "KTGHELY", items);
    EdtAfa = new dbaware::DbCalcEdit(DtsBizonylatTetel, "AFA", items);
    EdtAfa->lock();
    EdtAfa->setFocusPolicy(Qt::NoFocus);
    EdtNetto = new dbaware::DbCalcEdit(DtsBizonylatTetel, "NETTO", items);
    EdtNetto->lock();
    EdtNetto->setFocusPolicy(Qt::NoFocus);
    auto itemButton = [&](const QString& t) {
        auto* b = new QPushButton(t, items);
        b->setAutoDefault(true);
        return b;
    };
    BtnUjTetel = itemButton(QStringLiteral("Új tétel"));
    BtnTetelEdit = itemButton(QStringLiteral("Tétel Módosít"));
    BtnOkTetel = itemButton(QStringLiteral("Rendben"));
    BtnCancelTetel = itemButton(QStringLiteral("Mégsem"));
    BtnDelTetel = itemButton(QStringLiteral("Törlés"));
    auto* ig = new QGridLayout(items);
    ig->addWidget(new QLabel(QStringLiteral("Jogcím"), items), 0, 0);
    ig->addWidget(CmbJogcim, 0, 1);
    ig->addWidget(new QLabel(QStringLiteral("Számla száma"), items), 0, 2);
    ig->addWidget(EdtSzamlaszam, 0, 3);
    ig->addWidget(new QLabel(QStringLiteral("Főkönyvi szám"), items), 0, 4);
    ig->addWidget(EdtFokonyviSzam, 0, 5);
    ig->addWidget(new QLabel(QStringLiteral("Összeg (Bruttó)"), items), 1, 0);
    ig->addWidget(EdtBrutto, 1, 1);
    ig->addWidget(new QLabel(QStringLiteral("Áfa kulcs"), items), 1, 2);
    ig->addWidget(CmbAfa, 1, 3);
    ig->addWidget(new QLabel(QStringLiteral("Költség hely"), items), 1, 4);
    ig->addWidget(EdtKtgHely, 1, 5);
    ig->addWidget(new QLabel(QStringLiteral("Nettó"), items), 2, 0);
    ig->addWidget(EdtAfa, 2, 1);
    ig->addWidget(new QLabel(QStringLiteral("Áfa"), items), 2, 2);
    ig->addWidget(EdtNetto, 2, 3);
    auto* ib = new QHBoxLayout;
    for (QPushButton* b : {BtnUjTetel, BtnTetelEdit, BtnOkTetel, BtnCancelTetel, BtnDelTetel}) ib->addWidget(b);
    ib->addStretch();
    ig->addLayout(ib, 3, 0, 1, 6);
    ig->setColumnStretch(1, 2);
    ig->setColumnStretch(3, 1);
    ig->setColumnStretch(5, 1);

    auto* pl = new QVBoxLayout(Panel2);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addLayout(header);
    pl->addWidget(items);

    wwDBGrid1 = new dbaware::DbGrid(&QryBizonylatTetel,
                                    {{"JOGCIM_NEV", "Jogcím", 40},
                                     {"SZAMLASZAM", "Számla száma", 20},
                                     {"JOGCIIM_FOKONYV", "Főkönyvi szám", 10},
                                     {"AFA", "Nettó", 19},
                                     {"NETTO", "Áfa", 19},
                                     {"BRUTTO", "Bruttó", 19}},
                                    page);
    connect(wwDBGrid1, &dbaware::DbGrid::titleButtonClick, this,
            [this](const QString& f) { wwDBGrid1TitleButtonClick(f); });

    auto button = [&](const QString& t) {
        auto* b = new QPushButton(t, page);
        b->setAutoDefault(true);
        return b;
    };
    BtnUj = button(QStringLiteral("F5 - Új"));
    BtnEdit = button(QStringLiteral("F4 - Módosít"));
    BtnDelete = button(QStringLiteral("F8 Törlés"));
    BtnOk = button(QStringLiteral("&Rendben"));
    BtnMegsem = button(QStringLiteral("&Mégsem"));
    BtnNyomtat = button(QStringLiteral("F9 Nyomtatás"));
    BtnKilep = button(QStringLiteral("F11 - Kilépés"));
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {BtnUj, BtnEdit, BtnDelete, BtnOk, BtnMegsem, BtnNyomtat, BtnKilep}) bottom->addWidget(b);
    bottom->addStretch();

    // Page 1 alone is a short window: page 2's size counts only once it is shown.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* v = new QVBoxLayout(page);
    v->addWidget(Panel2);
    v->addWidget(wwDBGrid1, 1);
    v->addLayout(bottom);
    PageControl1->addTab(page, QStringLiteral("Bizonylatok"));
    PageControl1->setTabVisible(1, false);

    connect(BtnUj, &QPushButton::clicked, this, [this] { BtnUjClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnMegsem, &QPushButton::clicked, this, [this] { BtnMegsemClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { BtnKilepClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnUjPartner, &QPushButton::clicked, this, [] {
        if (FrmMain)
            if (QAction* a = FrmMain->action(QStringLiteral("ActPartner"))) a->trigger();
    });
    connect(BtnUjTetel, &QPushButton::clicked, this, [this] { BtnUjTetelClick(); });
    connect(BtnTetelEdit, &QPushButton::clicked, this, [this] { BtnTetelEditClick(); });
    connect(BtnOkTetel, &QPushButton::clicked, this, [this] { BtnOkTetelClick(); });
    connect(BtnCancelTetel, &QPushButton::clicked, this, [this] { BtnCancelTetelClick(); });
    connect(BtnDelTetel, &QPushButton::clicked, this, [this] { BtnDelTetelClick(); });
}

// ---------------------------------------------------------------------------------
// Opening and choosing

void TFrmBeKiParent::FormCreate()
{
    setWindowTitle(directionCaption());
    Guard::guarded([this] {
        QryBizonylat.open();
        QryPenztar.setSql({"select * from PENZTAR", "where ceg_id = :CEG", "and elo = 1"});
        QryPenztar.setParam("CEG", qint64(DM->CurrentCegId));
        QryPenztar.open();
        CmbPenztar->blockSignals(true);
        CmbPenztar->clear();
        for (int r = 0; r < QryPenztar.recordCount(); ++r)
            CmbPenztar->addItem(db::displayText(QryPenztar.valueAt(r, QryPenztar.fieldIndex("NEV"))));
        CmbPenztar->setCurrentIndex(QryPenztar.recNo());
        CmbPenztar->blockSignals(false);
        loadPads();
        QryPartner.open();
        QryJogcim.setParam("CEG", qint64(DM->CurrentCegId));
        QryJogcim.open();
    });
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);
    resize(640, 130);

    // The last desk and pad of this company and direction, as remembered.
    QSettings ini(iniFileName(), QSettings::IniFormat);
    const QString key = QString::number(DM->CurrentCegId);
    const int desk = ini.value((Irany == 1 ? QStringLiteral("BEVETELIP/") : QStringLiteral("KiadasiP/")) + key, 0).toInt();
    const int pad = ini.value((Irany == 1 ? QStringLiteral("BEVETELIT/") : QStringLiteral("KiadasiT/")) + key, 0).toInt();
    if (QFileInfo::exists(iniFileName()) && desk != 0 && QryPenztar.locate("ID", qint64(desk))) {
        CmbPenztar->setCurrentIndex(QryPenztar.recNo());
        if (pad != 0 && QryBizonylatTomb.locate("ID", qint64(pad))) CmbTomb->setCurrentIndex(QryBizonylatTomb.recNo());
    }
    try {
        if (DM->UseLastTomb == 1 && BtnBizTombValaszt->isEnabled()) BtnBizTombValasztClick();
        else BtnBizTombValaszt->setFocus();
    } catch (...) {
    }
}

void TFrmBeKiParent::loadPads()
{
    Guard::guarded([this] {
        QryBizonylatTomb.close();
        QryBizonylatTomb.setParam("PENZTAR", QryPenztar.value("ID"));
        QryBizonylatTomb.setParam("IRANY", qint64(Irany));
        QryBizonylatTomb.open();
    });
    CmbTomb->blockSignals(true);
    CmbTomb->clear();
    for (int r = 0; r < QryBizonylatTomb.recordCount(); ++r)
        CmbTomb->addItem(db::displayText(QryBizonylatTomb.valueAt(r, QryBizonylatTomb.fieldIndex("NEV"))));
    CmbTomb->setCurrentIndex(QryBizonylatTomb.isEmpty() ? -1 : 0);
    CmbTomb->blockSignals(false);
    padChosenChanged();
}

void TFrmBeKiParent::padChosenChanged()
{
    BtnBizTombValaszt->setEnabled(!CmbTomb->currentText().isEmpty());
    PageControl1->setTabVisible(1, false);
}

void TFrmBeKiParent::showPage2()
{
    QWidget* f = frame();
    f->setMinimumHeight(470);
    f->setMaximumHeight(QWIDGETSIZE_MAX);
    f->resize(std::max(f->width(), 900), std::max(f->height(), 600));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f)) {
        if (QMdiArea* area = sub->mdiArea()) {
            f->resize(f->size().boundedTo(area->viewport()->size()));
            f->move(std::max(0, (area->viewport()->width() - f->width()) / 2),
                    std::max(0, (area->viewport()->height() - f->height()) / 2));
        }
    }
    PageControl1->widget(1)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    PageControl1->widget(0)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    PageControl1->setTabVisible(1, true);
    PageControl1->setCurrentIndex(1);
    PageControl1->setTabVisible(0, false);
}

void TFrmBeKiParent::BtnBizTombValasztClick()
{
    const QString key = QString::number(DM->CurrentCegId);
    {
        QSettings ini(iniFileName(), QSettings::IniFormat);
        ini.setValue((Irany == 1 ? QStringLiteral("BEVETELIP/") : QStringLiteral("KiadasiP/")) + key,
                     QryPenztar.asInt("ID").value_or(0));
        ini.setValue((Irany == 1 ? QStringLiteral("BEVETELIT/") : QStringLiteral("KiadasiT/")) + key,
                     QryBizonylatTomb.asInt("ID").value_or(0));
    }
    PageControl1->setTabVisible(1, true);
    showPage2();
    Guard::guarded([this] {
        QryBizonylat.close();
        QryBizonylat.setParam("TOMB", QryBizonylatTomb.value("ID"));
        QryBizonylat.open();
    });
    Panel2->setEnabled(true);
    setWindowTitle(directionCaption() + QStringLiteral(" Pénztár: ") + QryPenztar.text("NEV") +
                   QStringLiteral(", Bizonylattömb: ") + QryBizonylatTomb.text("NEV"));
    // A save cut off between its header and first line leaves a numbered voucher with
    // nothing on it: told when its pad is opened, so it is completed or deleted.
    Guard::guarded([this] {
        const QStringList empty = vouchers::emptyNumberedVouchers(DM->IBDatabase(), QryBizonylatTomb.value("ID"));
        if (!empty.isEmpty()) ShowWarning(vouchers::emptyVouchersText(empty));
    });
    Guard::guarded([this] { QryBizonylat.append(); });
    CmbPartner->setFocus();
}

void TFrmBeKiParent::SetBizonylat()
{
    QryBizonylat.close();
    QryBizonylat.setSql({"select * from BIZONYLAT", "where ID = :ID"});
    QryBizonylat.setParam("ID", qint64(BizonylatId));
    if (!Guard::guarded([this] { QryBizonylat.open(); })) return;
    const db::Value padId = QryBizonylat.value("ID_BIZONYLAT_TOMB");
    db::Value deskId;
    bool found = false;
    Guard::guarded([&] {
        QryBizonylatTomb.close();
        QryBizonylatTomb.setSql({"select b.*,(select kod from deviza d where d.id = b.ID_DEVIZA) as devizakod,"
                                 "(select nev from deviza d where d.id = b.ID_DEVIZA) as devizanev "
                                 "from BIZONYLAT_TOMB b"});
        QryBizonylatTomb.open();
        found = !db::isNull(padId) && QryBizonylatTomb.locate("ID", padId);
        if (found) deskId = QryBizonylatTomb.value("PENZTAR_ID");
        QryBizonylatTomb.close();
        QryBizonylatTomb.setSql({padSql().join(u' ')});
    });
    if (!found) {
        loadPads();
        ShowMessage(QStringLiteral("Nem nyitható meg a bizonylat!"));
        return;
    }
    // The desk's pads are loaded again even when that desk is already the current one:
    // the pad list was closed above to look for the voucher's pad.
    if (QryPenztar.locate("ID", deskId)) {
        CmbPenztar->blockSignals(true);
        CmbPenztar->setCurrentIndex(QryPenztar.recNo());
        CmbPenztar->blockSignals(false);
        loadPads();
        if (QryBizonylatTomb.locate("ID", padId)) CmbTomb->setCurrentIndex(QryBizonylatTomb.recNo());
    } else {
        loadPads();
    }
    PageControl1->setTabVisible(0, true);
    showPage2();
    setWindowTitle(directionCaption() + QStringLiteral(" Pénztár: ") + QryPenztar.text("NEV") +
                   QStringLiteral(", Bizonylattömb: ") + QryBizonylatTomb.text("NEV"));
    Panel2->setEnabled(true);
    DtsMainDataChange();
    CmbPartner->setFocus();
}

void TFrmBeKiParent::FormActivate()
{
    Guard::guarded([this] {
        QryPartner.close();
        QryPartner.open();
        QryJogcim.close();
        QryJogcim.open();
        QryAfa.close();
        QryAfa.open();
    });
}

void TFrmBeKiParent::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    if (activated_) return;
    activated_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (PageControl1->currentIndex() == 0) sub->resize(std::max(sub->width(), 640), sub->minimumSizeHint().height());
        if (QMdiArea* area = sub->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                if (w == sub) FormActivate();
            });
    }
    FormActivate();
}

// ---------------------------------------------------------------------------------
// Header

void TFrmBeKiParent::wireHeader()
{
    connect(DtsMain, &dbaware::DataSource::stateChanged, this, [this] { DtsMainStateChange(); });
    connect(&QryBizonylat, &db::DataSet::currentChanged, this, [this](int) { DtsMainDataChange(); });
    connect(&QryBizonylat, &db::DataSet::rowsChanged, this, [this] { DtsMainDataChange(); });
    // A new voucher's key, a number just issued, a total or the closed flag read back:
    // the item list and the delete button follow the header's values too.
    connect(&QryBizonylat, &db::DataSet::dataChanged, this, [this](int) { DtsMainDataChange(); });

    QryBizonylat.afterInsert = [this](db::DataSet& ds) {
        ds.setValue("ID_BIZONYLAT_TOMB", QryBizonylatTomb.value("ID"));
        ds.setValue("LEZART", qint64(0));
        ds.setValue("FELVEVEDAT", common::now());
        ds.setValue("PENZTAROS_ID", qint64(DM->CurrentUserId));
        ds.setValue("ELO", qint64(1));
        ds.setValue("BIZONYLAT_IRANYA", QryBizonylatTomb.value("BIZONYLAT_IRANYA"));
        ds.setValue("BRUTTO", common::Money());
        // A new voucher is dated like the pad's latest live voucher.
        db::Query max(DM->IBDatabase(), TrnBizonylat,
                      {"select max(b.datum) as datum from bizonylat b", "where b.elo = 1",
                       "and b.ID_BIZONYLAT_TOMB = :BTID"});
        max.setParam("BTID", QryBizonylatTomb.value("ID"));
        max.open();
        const auto latest = max.asDateTime("DATUM");
        max.close();
        maxDatum_ = latest ? std::optional<QDate>(latest->date()) : std::nullopt;
        maxDatumLoaded_ = true;
        // The day only: a date written with a time of day by another program must not
        // carry that time into the new voucher.
        ds.setValue("DATUM", latest ? db::Value(QDateTime(latest->date(), QTime(0, 0))) : db::Value{});
    };
    QryBizonylat.beforeEdit = [this](db::DataSet&) { CheckNotClosed(); };
    QryBizonylat.beforePost = [this](db::DataSet& ds) {
        auto refuse = [this](const QString& text) {
            ShowMessage(text);
            DtpDatum->setFocus();
            throw db::Abort();
        };
        const bool isNew = ds.state() == db::DataSet::State::Insert ||
                           ds.currentChange() == db::DataSet::RowChange::Inserted;
        const auto datum = ds.asDateTime("DATUM");
        if (isNew && maxDatumLoaded_ && maxDatum_ && (!datum || *maxDatum_ > datum->date()))
            refuse(QStringLiteral("Van már későbbi dátum a bizonylatok között! Utolsó dátum: ") +
                   common::shortDate(*maxDatum_));
        const QString utotag = QryBizonylatTomb.text("UTOTAG");
        bool yearOk = false;
        const int year = utotag.trimmed().toInt(&yearOk);
        if (!datum || !yearOk || datum->date().year() != year)
            refuse(QStringLiteral("Ebbe a tömbe csak ") + utotag + QStringLiteral(" évi bizonylatokat rögzíthet!"));
        // A closing makes the vouchers up to its date final: nothing may be dated into
        // the closed period afterwards, or the closed totals would change under it.
        if (auto closed = vouchers::companyClosedThrough(DM->IBDatabase(), ds.transaction(), DM->CurrentCegId);
            closed && datum->date() <= *closed)
            refuse(vouchers::closedPeriodText(*closed));
        DM->CommonDataWrite(ds);
    };
    QryBizonylat.afterPost = [this](db::DataSet& ds) {
        vouchers::saveHeader(ds);
        negativeCashCheck();
    };
}

void TFrmBeKiParent::DtsMainStateChange()
{
    const bool editing = QryBizonylat.isEditing();
    BtnUj->setEnabled(!editing);
    BtnEdit->setEnabled(!editing);
    BtnKilep->setEnabled(!editing);
    BtnOk->setEnabled(editing);
    BtnMegsem->setEnabled(editing);
    // A shown voucher can be printed, closed ones included; not while the header is typed.
    BtnNyomtat->setEnabled(!editing && QryBizonylat.isActive() && !QryBizonylat.isEmpty());
    updateDeleteButton();
    applyClosedRule();
}

// A voucher that has its number and is not closed may be deleted whenever it is shown.
void TFrmBeKiParent::updateDeleteButton()
{
    BtnDelete->setEnabled(!QryBizonylat.isEditing() && QryBizonylat.recordCount() > 0 &&
                          !db::isNull(QryBizonylat.value("BIZSZAM")) &&
                          QryBizonylat.asInt("LEZART").value_or(0) != 1);
}

std::function<void(const vouchers::Deletion&, const QString&)> TFrmBeKiParent::previewNumberChanges =
    [](const vouchers::Deletion& d, const QString& occasion) {
        std::vector<NumberChange> rows;
        for (const vouchers::NumberChange& c : d.changes) rows.push_back({c.datum, c.oldNumber, c.newNumber});
        showNumberChangeList(rows, occasion);
    };

void TFrmBeKiParent::BtnDeleteClick()
{
    if (QryBizonylat.isEditing() || QryBizonylat.recordCount() == 0) return;
    const db::Value id = QryBizonylat.value("ID");
    auto state = vouchers::VoucherState::Closed;
    if (QryBizonylat.asInt("LEZART").value_or(0) != 1 &&
        !Guard::guarded([&] { state = vouchers::voucherState(DM->IBDatabase(), id); }))
        return;
    if (state != vouchers::VoucherState::Open) {
        ShowMessage(state == vouchers::VoucherState::Gone ? vouchers::kGoneText : vouchers::kClosedDeleteText);
        return;
    }
    if (!AskYesNo(QStringLiteral("Bizonylat törlés esetén minden ezután kiállított"),
                  QStringLiteral("bizonylat sorszáma megváltozik!!!"), QStringLiteral("Biztos a bizonylat törlésében?"),
                  false))
        return;
    vouchers::Deletion deletion;
    try {
        deletion = vouchers::deleteVoucher(DM->IBDatabase(), id);
    } catch (const db::Error& e) {
        ShowError(vouchers::userText(e));
        return;
    }
    if (previewNumberChanges)
        previewNumberChanges(deletion, numberChangeOccasion(deletion.number, deletion.datum.value_or(QDate())));

    // The list shows the live vouchers of the deleted voucher's pad again, also when the
    // window was showing that one voucher for the search.
    const db::Value pad = QryBizonylat.value("ID_BIZONYLAT_TOMB");
    Guard::guarded([&] {
        QryBizonylat.close();
        vouchers::configureHeader(QryBizonylat);
        QryBizonylat.setParam("TOMB", pad);
        QryBizonylat.open();
        QryBizonylat.last();
    });
    DtsMainDataChange();
    DtsMainStateChange();
}

void TFrmBeKiParent::applyClosedRule()
{
    if (QryBizonylat.asInt("LEZART").value_or(0) == 1) {
        BtnDelete->setEnabled(false);
        Panel2->setEnabled(false);
    }
}

void TFrmBeKiParent::DtsMainDataChange()
{
    // The item list always belongs to the header on show. A new voucher is announced
    // before its key is issued and again once it has it: the list follows both, so it is
    // empty and bound to the new voucher whatever led there (F5, "Tovább", a print, a
    // refusal, the search), and typing a title can never reach another voucher's line.
    const db::Value id = QryBizonylat.isActive() ? QryBizonylat.value("ID") : db::Value{};
    const QString key = db::displayText(id);
    if (!QryBizonylatTetel.isActive() || key != itemsVoucher_ || (key.isEmpty() && !QryBizonylatTetel.isEmpty())) {
        itemsVoucher_ = key;
        Guard::guarded([&] {
            if (QryBizonylatTetel.isEditing()) QryBizonylatTetel.cancel();
            QryBizonylatTetel.close();
            QryBizonylatTetel.setParam("BID", id);
            QryBizonylatTetel.open();
        });
    }
    updateDeleteButton();
    applyClosedRule();
}

void TFrmBeKiParent::CheckNotClosed()
{
    bool closed = QryBizonylat.asInt("LEZART").value_or(0) == 1;
    // A closing run after this window loaded the voucher counts as well; a voucher
    // deleted meanwhile (from a list loaded earlier) is named as deleted, not as closed.
    if (!closed && QryBizonylat.currentChange() != db::DataSet::RowChange::Inserted &&
        QryBizonylat.state() != db::DataSet::State::Insert && !db::isNull(QryBizonylat.value("ID"))) {
        const vouchers::VoucherState state = vouchers::voucherState(DM->IBDatabase(), QryBizonylat.value("ID"));
        if (state == vouchers::VoucherState::Gone) {
            ShowMessage(vouchers::kGoneText);
            throw db::Abort();
        }
        closed = state == vouchers::VoucherState::Closed;
        if (closed && !QryBizonylat.isEditing()) QryBizonylat.setFieldDirect("LEZART", qint64(1));
    }
    if (closed) {
        ShowMessage(vouchers::kClosedText);
        applyClosedRule();
        throw db::Abort();
    }
}

bool TFrmBeKiParent::postHeader()
{
    try {
        QryBizonylat.post();
        return true;
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        ShowError(e.message());
        // The change is still pending: back into editing, so "Rendben" tries again.
        if (!QryBizonylat.isEditing()) Guard::guarded([this] { QryBizonylat.edit(); });
        return false;
    }
}

void TFrmBeKiParent::negativeCashCheck()
{
    if (DM->IgnoreNegativ) return;
    const auto datum = QryBizonylat.asDateTime("DATUM");
    if (!datum) return;
    const common::Money balance =
        vouchers::balanceThroughDay(DM->IBDatabase(), datum->date(), QryBizonylat.value("ID_BIZONYLAT_TOMB"));
    if (balance.isNegative()) ShowInfo(QStringLiteral("A pénzár negatívba ment át!! Kérem javítsa!!"));
}

void TFrmBeKiParent::BtnUjClick()
{
    // A line still being typed belongs to the voucher on show: saved first, and a refused
    // line keeps the cashier on it instead of vanishing with the old voucher.
    if (QryBizonylatTetel.isEditing() && !Guard::guarded([this] { QryBizonylatTetel.post(); })) return;
    if (QryBizonylatTetel.isEditing()) return;
    Panel2->setEnabled(true);
    CmbPartner->setFocus();
    Guard::guarded([this] { QryBizonylat.insert(); });
}

void TFrmBeKiParent::BtnEditClick() { Guard::guarded([this] { QryBizonylat.edit(); }); }
void TFrmBeKiParent::BtnOkClick() { postHeader(); }
void TFrmBeKiParent::BtnMegsemClick()
{
    Guard::guarded([this] {
        QryBizonylat.cancel();
        // A save that failed left its change cached; dropped here, or the next voucher's
        // save would write it along (a new voucher without a number, or a stale edit).
        if (QryBizonylat.updatesPending()) {
            QryBizonylat.cancelUpdates();
            QryBizonylat.close();
            QryBizonylat.open();
            QryBizonylat.last();
        }
    });
}

void TFrmBeKiParent::BtnKilepClick()
{
    dbaware::closeWindow(this);
}

// ---------------------------------------------------------------------------------
// Items

void TFrmBeKiParent::wireItems()
{
    connect(DtsBizonylatTetel, &dbaware::DataSource::stateChanged, this, [this] { DtsBizonylatTetelStateChange(); });
    // The split follows the line's own amount and its own rate, whenever either changes.
    connect(&QryBizonylatTetel, &db::DataSet::dataChanged, this, [this](int field) {
        if (field == QryBizonylatTetel.fieldIndex("BRUTTO") || field == QryBizonylatTetel.fieldIndex("AFA_ID"))
            SplitBrutto();
    });
    connect(CmbJogcim, &dbaware::DbTextCombo::closeUp, this, [this] { FillFromJogcim(); });
    // Leaving the title field fills the line from the title typed or picked. Followed
    // through the application's focus changes: while the completion list is open the
    // field itself is not told that it lost the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inTitle = [this](QWidget* w) { return w && (w == CmbJogcim || CmbJogcim->isAncestorOf(w)); };
        if (inTitle(old) && !inTitle(now) && !(now && now->isWindow() && now != window())) FillFromJogcim();
    });

    auto beforeChange = [this](db::DataSet&) {
        if (reEditingLine_) return;  // the line was in editing a moment ago
        CheckNotClosed();
        // A new voucher is saved, and gets its number, before its first line.
        if (QryBizonylat.isEditing() && !postHeader()) throw db::Abort();
    };
    QryBizonylatTetel.beforeInsert = beforeChange;
    QryBizonylatTetel.beforeEdit = beforeChange;
    QryBizonylatTetel.beforeDelete = [this](db::DataSet&) { CheckNotClosed(); };
    QryBizonylatTetel.afterInsert = [this](db::DataSet& ds) {
        ds.setValue("BIZONYLAT_ID", QryBizonylat.value("ID"));
        ds.setValue("ELO", qint64(1));
        if (!db::isNull(QryBizonylatTomb.value("ID_AFA"))) ds.setValue("AFA_ID", QryBizonylatTomb.value("ID_AFA"));
    };
    QryBizonylatTetel.beforePost = [this](db::DataSet& ds) {
        auto refuse = [](const QString& text, QWidget* focus) {
            ShowMessage(text);
            focus->setFocus();
            throw db::Abort();
        };
        const QString title = ds.text("JOGCIM_NEV");
        if (title.isEmpty()) refuse(QStringLiteral("Nem adott meg jogcímet!"), CmbJogcim);
        // Text the database's code page cannot hold is named before anything is written,
        // with the keyboard on the field that holds it (a new title is not added either).
        const std::pair<const char*, QWidget*> texts[] = {{"JOGCIM_NEV", CmbJogcim},
                                                          {"SZAMLASZAM", EdtSzamlaszam},
                                                          {"JOGCIIM_FOKONYV", EdtFokonyviSzam},
                                                          {"KTGHELY", EdtKtgHely}};
        for (const auto& [field, widget] : texts)
            if (const auto bad = common::toWin1250(ds.text(field)).badCharacter)
                refuse(common::win1250ErrorText(*bad), widget);
        const common::Money amount = ds.asMoney("BRUTTO").value_or(common::Money());
        if (amount.isZero()) refuse(QStringLiteral("Az összeg nem lehet nulla!"), EdtBrutto);
        if (!vouchers::bruttoInRange(amount))
            refuse(QStringLiteral("Az összeg csak -4 és 9 999 999 999 között lehet!"), EdtBrutto);
        DM->CommonDataWrite(ds);
        // A title typed that the company does not have yet is recorded as a new title
        // (exact comparison: another spelling is another title).
        const int nev = QryJogcim.fieldIndex("NEV");
        bool known = false;
        for (int r = 0; r < QryJogcim.recordCount() && !known; ++r)
            known = db::displayText(QryJogcim.valueAt(r, nev)) == title;
        if (!known) {
            const db::Value keep = QryJogcim.value("ID");
            TFrmJogcim* titles = nullptr;
            bool created = false;
            if (FrmMain)
                for (QMdiSubWindow* sw : FrmMain->mdiArea()->subWindowList())
                    if ((titles = qobject_cast<TFrmJogcim*>(sw->widget()))) break;
            if (!titles) {
                titles = new TFrmJogcim();
                created = true;
            }
            const bool added = titles->AddJogcim(title, ds.text("JOGCIIM_FOKONYV"), ds.value("AFA_ID"));
            if (created) delete titles;
            if (!added) throw db::Abort();
            QryJogcim.close();
            QryJogcim.open();
            QryJogcim.locate("ID", keep);
        }
    };
    QryBizonylatTetel.afterPost = [this](db::DataSet& ds) {
        common::Money total;
        try {
            total = vouchers::saveItems(ds, QryBizonylat.value("ID"));
        } catch (const db::Error& e) {
            // Not written (a lost connection, a closing meanwhile): the line goes back into
            // editing as typed, so it never looks saved; "Rendben" tries again, "Mégsem"
            // drops it.
            ShowError(e.message());
            reEditingLine_ = true;
            Guard::guarded([&ds] { ds.edit(); });
            reEditingLine_ = false;
            CmbJogcim->setFocus();
            throw db::Abort();
        }
        QryBizonylat.setFieldDirect("BRUTTO", total);
        afterItemsSaved();
    };
    QryBizonylatTetel.afterDelete = [this](db::DataSet& ds) {
        const common::Money total = vouchers::saveItems(ds, QryBizonylat.value("ID"));
        QryBizonylat.setFieldDirect("BRUTTO", total);
        afterItemsSaved();
    };
    DtsBizonylatTetelStateChange();
}

void TFrmBeKiParent::afterItemsSaved()
{
    negativeCashCheck();
    BtnUjTetel->setFocus();
}

void TFrmBeKiParent::DtsBizonylatTetelStateChange()
{
    const bool editing = QryBizonylatTetel.isEditing();
    BtnUjTetel->setEnabled(!editing);
    BtnDelTetel->setEnabled(!editing);
    BtnTetelEdit->setEnabled(!editing);
    BtnOkTetel->setEnabled(editing);
    BtnCancelTetel->setEnabled(editing);
}

void TFrmBeKiParent::FillFromJogcim()
{
    if (!QryBizonylatTetel.isEditing()) return;
    const QString title = CmbJogcim->currentText();
    if (!QryJogcim.locate("NEV", title)) return;
    QryBizonylatTetel.setValue("JOGCIM_ID", QryJogcim.value("ID"));
    QryBizonylatTetel.setValue("JOGCIIM_FOKONYV", QryJogcim.value("FOKONYVISZAM"));
    // The title's own rate wins; the pad's rate serves a title without one.
    const db::Value titleRate = QryJogcim.value("ID_AFA");
    if (!db::isNull(titleRate)) {
        QryBizonylatTetel.setValue("AFA_ID", titleRate);
        if (!QryAfa.locate("ID", titleRate)) EdtSzamlaszam->setFocus();
    } else if (!db::isNull(QryBizonylatTomb.value("ID_AFA"))) {
        QryBizonylatTetel.setValue("AFA_ID", QryBizonylatTomb.value("ID_AFA"));
    }
    SplitBrutto();
}

void TFrmBeKiParent::SplitBrutto()
{
    if (splitting_ || !QryBizonylatTetel.isEditing()) return;
    const auto gross = QryBizonylatTetel.asMoney("BRUTTO");
    const db::Value rateId = QryBizonylatTetel.value("AFA_ID");
    if (!gross || db::isNull(rateId)) return;
    // The line's own rate, never whichever row the rate list happens to stand on.
    std::optional<qint64> percent;
    const int idField = QryAfa.fieldIndex("ID"), pctField = QryAfa.fieldIndex("AFASZ");
    for (int r = 0; r < QryAfa.recordCount() && !percent; ++r)
        if (db::displayText(QryAfa.valueAt(r, idField)) == db::displayText(rateId))
            percent = db::toInt(QryAfa.valueAt(r, pctField));
    if (!percent) {
        db::Transaction tr(DM->IBDatabase());
        db::Query q(DM->IBDatabase(), tr, {"select AFASZ from AFA where ID = :ID"});
        q.setParam("ID", rateId);
        q.open();
        if (!q.eof()) percent = q.asInt("AFASZ");
    }
    if (!percent) return;
    const vouchers::VatSplit split = vouchers::splitBrutto(*gross, static_cast<int>(*percent));
    splitting_ = true;
    QryBizonylatTetel.setValue("NETTO", split.vat);  // NETTO holds the VAT part
    QryBizonylatTetel.setValue("AFA", split.net);    // AFA holds the net part
    splitting_ = false;
}

void TFrmBeKiParent::BtnUjTetelClick()
{
    CmbJogcim->setFocus();
    Guard::guarded([this] { QryBizonylatTetel.append(); });
}

void TFrmBeKiParent::BtnTetelEditClick()
{
    CmbJogcim->setFocus();
    Guard::guarded([this] { QryBizonylatTetel.edit(); });
}

void TFrmBeKiParent::BtnOkTetelClick() { Guard::guarded([this] { QryBizonylatTetel.post(); }); }
void TFrmBeKiParent::BtnCancelTetelClick()
{
    Guard::guarded([this] {
        QryBizonylatTetel.cancel();
        if (QryBizonylatTetel.updatesPending()) {
            QryBizonylatTetel.cancelUpdates();
            QryBizonylatTetel.close();
            QryBizonylatTetel.open();
        }
    });
}
void TFrmBeKiParent::BtnDelTetelClick() { Guard::guarded([this] { QryBizonylatTetel.remove(); }); }

void TFrmBeKiParent::BtnNyomtatClick()
{
    // Pending changes first, the header before its line; a refused save prints nothing.
    if (QryBizonylat.isEditing() && !postHeader()) return;
    if (QryBizonylatTetel.isEditing() && !Guard::guarded([this] { QryBizonylatTetel.post(); })) return;
    if (QryBizonylat.isEditing() || QryBizonylatTetel.isEditing()) return;
    if (!QryBizonylat.isActive() || QryBizonylat.isEmpty() || db::isNull(QryBizonylat.value("ID"))) return;

    Guard::guarded([this] {
        VoucherPrintData v;
        v.irany = Irany;
        // The company's name as the data module holds it after the login.
        if (DM->QryCeg.isActive()) {
            const int id = DM->QryCeg.fieldIndex("ID"), nev = DM->QryCeg.fieldIndex("NEV");
            for (int r = 0; r < DM->QryCeg.recordCount(); ++r)
                if (db::toInt(DM->QryCeg.valueAt(r, id)).value_or(0) == DM->CurrentCegId)
                    v.companyName = db::displayText(DM->QryCeg.valueAt(r, nev));
        }
        if (v.companyName.isEmpty()) {
            db::Transaction tr(DM->IBDatabase());
            db::Query q(DM->IBDatabase(), tr, {"select NEV from CEG where ID = :ID"});
            q.setParam("ID", qint64(DM->CurrentCegId));
            q.open();
            if (!q.eof()) v.companyName = q.asString("NEV").value_or(QString());
        }
        // The desk and the currency of the voucher's own pad: the window's pad list need
        // not hold that pad (a voucher opened from the search in another desk).
        {
            db::Transaction tr(DM->IBDatabase());
            db::Query q(DM->IBDatabase(), tr,
                        {"select p.NEV as PENZTAR, d.KOD as DEVIZAKOD, d.NEV as DEVIZANEV",
                         "from BIZONYLAT_TOMB b", "left join PENZTAR p on p.ID = b.PENZTAR_ID",
                         "left join DEVIZA d on d.ID = b.ID_DEVIZA", "where b.ID = :ID"});
            q.setParam("ID", QryBizonylat.value("ID_BIZONYLAT_TOMB"));
            q.open();
            if (!q.eof()) {
                v.deskName = q.asString("PENZTAR").value_or(QString());
                v.currencyCode = q.asString("DEVIZAKOD").value_or(QString());
                v.currencyName = q.asString("DEVIZANEV").value_or(QString());
            }
        }
        // Number, date and total as stored now: a deletion on another workstation may have
        // renumbered the voucher since this window loaded it, and a paper must never carry
        // a number that the next voucher will be given.
        {
            db::Transaction tr(DM->IBDatabase());
            db::Query q(DM->IBDatabase(), tr,
                        {"select BIZONYLATSZAM, DATUM, BRUTTO, ELO, LEZART from BIZONYLAT where ID = :ID"});
            q.setParam("ID", QryBizonylat.value("ID"));
            q.open();
            if (q.eof() || q.asInt("ELO").value_or(1) == 0) throw db::Error(vouchers::kGoneText);
            for (const char* f : {"BIZONYLATSZAM", "DATUM", "BRUTTO", "LEZART"})
                QryBizonylat.setFieldDirect(QString::fromLatin1(f), q.value(QString::fromLatin1(f)));
        }
        if (auto d = QryBizonylat.asDateTime("DATUM")) v.date = d->date();
        v.number = QryBizonylat.text("BIZONYLATSZAM");
        // The partner is read from the lookup list without moving it (the combo shows it).
        const db::Value partner = QryBizonylat.value("ID_PARTNER");
        if (!db::isNull(partner) && QryPartner.isActive()) {
            const int id = QryPartner.fieldIndex("ID");
            for (int r = 0; r < QryPartner.recordCount(); ++r) {
                if (db::displayText(QryPartner.valueAt(r, id)) != db::displayText(partner)) continue;
                v.partnerName = db::displayText(QryPartner.valueAt(r, QryPartner.fieldIndex("NEV")));
                v.partnerCity = db::displayText(QryPartner.valueAt(r, QryPartner.fieldIndex("CALCVAROS")));
                v.partnerStreet = db::displayText(QryPartner.valueAt(r, QryPartner.fieldIndex("UTCA")));
                break;
            }
        }
        v.total = QryBizonylat.asMoney("BRUTTO").value_or(common::Money());

        // The item list in the order the grid shows it; the preview's spreadsheet export
        // gives the grid's columns.
        printing::DataSetRows items(*wwDBGrid1);
        TFrmPenztarBizNyomtat form(items);
        form.fill(v);
        form.print(DM->PrinterIndex, DM->PrintImmediately, DM->CopyCount);
    });
}

void TFrmBeKiParent::wwDBGrid1TitleButtonClick(const QString& field)
{
    std::optional<bool> desc;
    Guard::guarded([&] { desc = dbaware::sortByColumnTitle(*wwDBGrid1, field); });
    if (desc) {
        SortField = field;
        SortDesc = *desc;
    }
}

// ---------------------------------------------------------------------------------
// Keys and closing

bool TFrmBeKiParent::FormKeyDown(int key)
{
    QPushButton* b = nullptr;
    switch (key) {
    case Qt::Key_F5: b = BtnUj; break;
    case Qt::Key_F4: b = BtnEdit; break;
    case Qt::Key_F8: b = BtnDelete; break;
    case Qt::Key_F9: b = BtnNyomtat; break;
    case Qt::Key_F11: b = BtnKilep; break;
    default: return false;
    }
    if (PageControl1->currentIndex() != 1 || !b->isEnabled()) return false;
    b->click();
    return true;
}

bool TFrmBeKiParent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    return QWidget::eventFilter(watched, event);
}

void TFrmBeKiParent::closeEvent(QCloseEvent* e)
{
    if (applicationTerminating()) {
        e->accept();
        return;
    }
    // A line still being typed is asked about as the header is: closing the window must
    // not drop it without a word.
    if (!TFrmAlap::closeEditing(QryBizonylatTetel) || !TFrmAlap::closeEditing(QryBizonylat)) {
        e->ignore();
        return;
    }
    db::commitAll({&TrnPenztar, &TrnBizonylatTomb, &TrnBizonylat, &TrnTetel, &TrnLookup});
    e->accept();
}
