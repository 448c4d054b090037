#include "vouchers/BeKiParent.h"

#include "app/DataModule.h"
#include "app/Workspace.h"
#include "common/HuFormat.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Work.h"
#include "dbaware/WindowPlacement.h"
#include "masterdata/Alap.h"
#include "printing/GridRows.h"
#include "vouchers/PadChoice.h"
#include "vouchers/PenztarBizNyomtat.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherReversal.h"
#include "vouchers/VoucherRules.h"
#include "vouchers/VoucherVoid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

namespace {
using Guard = TFrmAlap;
}  // namespace

TFrmBeKiParent::TFrmBeKiParent(int irany, QWidget* parent)
    : QWidget(parent),
      TrnBizonylat(DM->IBDatabase()),
      TrnTetel(DM->IBDatabase()),
      TrnLookup(DM->IBDatabase()),
      Irany(irany),
      QryBizonylat(DM->IBDatabase(), TrnBizonylat),
      QryBizonylatTetel(DM->IBDatabase(), TrnTetel),
      QryJogcim(DM->IBDatabase(), TrnLookup),
      QryAfa(DM->IBDatabase(), TrnLookup),
      QryPartner(DM->IBDatabase(), TrnLookup)
{
    vouchers::configureHeader(QryBizonylat);
    vouchers::configureItems(QryBizonylatTetel);
    vouchers::configurePartners(QryPartner);
    vouchers::configureRates(QryAfa);
    // The header is put into editing only by its buttons; an item line starts editing as
    // soon as the user types into it.
    DtsMain = new dbaware::DataSource(&QryBizonylat, false, this);
    DtsBizonylatTetel = new dbaware::DataSource(&QryBizonylatTetel, true, this);
    setupUi(this, {DtsMain, DtsBizonylatTetel, &QryBizonylatTetel, &QryPartner, &QryJogcim, &QryAfa});
    pads_ = new PadChoice(DM->IBDatabase(), CmbPenztar, CmbTomb, Irany, this);
    wireButtons();
    wireHeader();
    lines_ = new VoucherLines(*this, QryBizonylat, QryBizonylatTetel, QryJogcim, QryAfa, pads_->pad(),
                              DtsBizonylatTetel, this);
    lines_->checkNotClosed = [this] { CheckNotClosed(); };
    // A new voucher's header goes with its first line: both, and the number, are written in
    // the line's unit of work, so a first line that is refused (a desk that would go below
    // zero) leaves no empty numbered voucher behind.
    lines_->postHeader = [this] {
        deferNewHeader_ = QryBizonylat.state() == db::DataSet::State::Insert;
        const bool posted = postHeader();
        deferNewHeader_ = false;
        return posted;
    };
    lines_->written = [this] { negativeCashCheck(); };
    limits_ = new VoucherLimitPrompts(QryBizonylat, *lines_, this);
    installEventFilter(this);
}

TFrmBeKiParent::~TFrmBeKiParent()
{
    // The fields go first, while the data sets they write to still exist: a field that
    // loses the keyboard as the window goes (a line still being typed) writes its text back.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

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

void TFrmBeKiParent::wireButtons()
{
    // Another desk or pad: "Tovább" only with a pad, and page 2 hidden until it is pressed.
    connect(pads_, &PadChoice::changed, this, [this] {
        BtnBizTombValaszt->setEnabled(pads_->hasPad());
        PageControl1->setTabVisible(1, false);
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0) PageControl1->setTabVisible(1, false);
    });
    connect(wwDBGrid1, &dbaware::DbGrid::titleButtonClick, this,
            [this](const QString& f) { wwDBGrid1TitleButtonClick(f); });
    connect(BtnBizTombValaszt, &QPushButton::clicked, this, &TFrmBeKiParent::BtnBizTombValasztClick);
    connect(BtnUj, &QPushButton::clicked, this, &TFrmBeKiParent::BtnUjClick);
    connect(BtnMegsem, &QPushButton::clicked, this, &TFrmBeKiParent::BtnMegsemClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmBeKiParent::BtnDeleteClick);
    connect(BtnNyomtat, &QPushButton::clicked, this, &TFrmBeKiParent::BtnNyomtatClick);
    connect(BtnEdit, &QPushButton::clicked, this, [this] { Guard::guarded([this] { QryBizonylat.edit(); }); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { postHeader(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { dbaware::closeWindow(this); });
    connect(BtnUjPartner, &QPushButton::clicked, this, [] {
        if (FrmMain)
            if (QAction* a = FrmMain->action(QStringLiteral("ActPartner"))) a->trigger();
    });
}

// ---------------------------------------------------------------------------------
// Opening and choosing

void TFrmBeKiParent::FormCreate()
{
    setWindowTitle(directionCaption());
    Guard::guarded([this] {
        QryBizonylat.open();
        pads_->open(DM->CurrentCegId);
        QryPartner.open();
        vouchers::configureTitles(QryJogcim, DM->CurrentCegId);
        QryJogcim.open();
    });
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);
    resize(640, 130);
    pads_->restore(iniFileName(), DM->CurrentCegId);
    // Every step of "Tovább" shows its own error, so nothing is left to swallow here.
    if (DM->UseLastTomb == 1 && BtnBizTombValaszt->isEnabled())
        BtnBizTombValasztClick();
    else
        BtnBizTombValaszt->setFocus();
}

void TFrmBeKiParent::showPage2()
{
    BeKiParentUi::showPage2(frame());
    setWindowTitle(directionCaption() + QStringLiteral(" Pénztár: ") + pads_->desk().text("NEV") +
                   QStringLiteral(", Bizonylattömb: ") + pads_->pad().text("NEV"));
    Panel2->setEnabled(true);
}

void TFrmBeKiParent::BtnBizTombValasztClick()
{
    pads_->remember(iniFileName(), DM->CurrentCegId);
    PageControl1->setTabVisible(1, true);
    Guard::guarded([this] { vouchers::selectPadVouchers(QryBizonylat, pads_->pad().value("ID")); });
    showPage2();
    // A save cut off between its header and first line leaves a numbered voucher with
    // nothing on it: told when its pad is opened, so it is completed or deleted.
    Guard::guarded([this] {
        const QStringList empty = vouchers::emptyNumberedVouchers(DM->IBDatabase(), pads_->pad().value("ID"));
        if (!empty.isEmpty()) ShowWarning(vouchers::emptyVouchersText(empty));
    });
    Guard::guarded([this] { QryBizonylat.append(); });
    CmbPartner->setFocus();
}

void TFrmBeKiParent::SetBizonylat()
{
    if (!Guard::guarded([this] { vouchers::selectOneVoucher(QryBizonylat, BizonylatId); })) return;
    // The voucher's own pad and desk, asked of the database for this one voucher.
    std::optional<vouchers::VoucherPlace> place;
    if (!Guard::guarded([&] {
            db::Work work(DM->IBDatabase());
            place = vouchers::voucherPlace(work, qint64(BizonylatId));
        }))
        return;
    if (!place) {
        ShowMessage(QStringLiteral("Nem nyitható meg a bizonylat!"));
        return;
    }
    pads_->choose(place->deskId, place->padId);
    PageControl1->setTabVisible(0, true);
    showPage2();
    DtsMainDataChange();
    CmbPartner->setFocus();
}

void TFrmBeKiParent::FormActivate()
{
    // The company's switch may have changed in its window meanwhile.
    Guard::guarded([this] {
        db::Work work(DM->IBDatabase());
        strict_ = vouchers::strictAccounting(work.attachment(), work.transaction(), DM->CurrentCegId);
    });
    DtsMainStateChange();
    Guard::guarded([this] {
        for (db::DataSet* list : {&QryPartner, &QryJogcim, &QryAfa}) {
            list->close();
            list->open();
        }
    });
}

void TFrmBeKiParent::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    if (activated_) return;
    activated_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (PageControl1->currentIndex() == 0)
            sub->resize(std::max(sub->width(), 640), sub->minimumSizeHint().height());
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
        db::Work work(DM->IBDatabase());
        maxDatum_ = vouchers::latestVoucherDate(work, pads_->pad().value("ID"));
        vouchers::startVoucher(ds, pads_->pad(), DM->CurrentUserId, maxDatum_);
    };
    QryBizonylat.beforeEdit = [this](db::DataSet&) { CheckNotClosed(); };
    QryBizonylat.beforePost = [this](db::DataSet& ds) {
        vouchers::HeaderDates dates;
        dates.isNew =
            ds.state() == db::DataSet::State::Insert || ds.currentChange() == db::DataSet::RowChange::Inserted;
        dates.latest = maxDatum_;
        if (const auto datum = ds.asDateTime("DATUM")) dates.datum = datum->date();
        dates.padYear = pads_->pad().text("UTOTAG");
        {
            db::Work work(DM->IBDatabase());
            dates.closedThrough =
                vouchers::companyClosedThrough(work.attachment(), work.transaction(), DM->CurrentCegId);
        }
        if (const auto refusal = vouchers::headerDateRefusal(dates)) {
            ShowMessage(*refusal);
            DtpDatum->setFocus();
            throw db::Abort();
        }
        DM->CommonDataWrite(ds);
        if (!limits_->confirm()) throw db::Abort();
    };
    QryBizonylat.afterPost = [this](db::DataSet& ds) {
        if (deferNewHeader_) return;  // written with the first line
        vouchers::saveVoucher(ds, nullptr, limits_->markStep());
        negativeCashCheck();
        limits_->warnAfterSave();
    };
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

bool TFrmBeKiParent::cancelEdit()
{
    if (QryBizonylatTetel.isEditing()) {
        BtnCancelTetel->click();
        return true;
    }
    // A new voucher whose first line was refused waits, unwritten, for that line: given up
    // as well.
    if (QryBizonylat.isEditing() || QryBizonylat.updatesPending()) {
        BtnMegsemClick();
        return true;
    }
    return false;
}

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

// ---------------------------------------------------------------------------------
// Printing, sorting

void TFrmBeKiParent::BtnNyomtatClick()
{
    // Pending changes first, the header before its line; a refused save prints nothing.
    if (QryBizonylat.isEditing() && !postHeader()) return;
    if (QryBizonylatTetel.isEditing() && !Guard::guarded([this] { QryBizonylatTetel.post(); })) return;
    if (isEditing()) return;
    if (!QryBizonylat.isActive() || QryBizonylat.isEmpty() || db::isNull(QryBizonylat.value("ID"))) return;

    Guard::guarded([this] {
        VoucherPrintData v;
        {
            db::Work work(DM->IBDatabase());
            v = vouchers::voucherPrintData(work, QryBizonylat, DM->CurrentCegId, Irany);
        }
        // The item list in the order the grid shows it; the preview's spreadsheet export
        // gives the grid's columns.
        printing::DataSetRows items = printing::gridRows(*wwDBGrid1);
        TFrmPenztarBizNyomtat form(items);
        form.fill(v);
        // Every paper and PDF is counted as it leaves: a later one is a marked copy.
        const db::Value id = QryBizonylat.value("ID");
        form.countPrint = [id] { return vouchers::countPrint(DM->IBDatabase(), id, DM->CurrentUserId); };
        form.print(DM->PrinterIndex, DM->PrintImmediately, DM->CopyCount);
        vouchers::rereadVoucherRow(QryBizonylat);
    });
    DtsMainStateChange();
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
        case Qt::Key_F5:
            b = BtnUj;
            break;
        case Qt::Key_F4:
            b = BtnEdit;
            break;
        case Qt::Key_F8:
            b = BtnDelete;
            break;
        case Qt::Key_F9:
            b = BtnNyomtat;
            break;
        case Qt::Key_F11:
            b = BtnKilep;
            break;
        default:
            return false;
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
    pads_->commit();
    db::commitAll({&TrnBizonylat, &TrnTetel, &TrnLookup});
    e->accept();
}
