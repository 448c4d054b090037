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
#include "vouchers/BizSzamVatNyomtat.h"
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

void TFrmBeKiParent::DtsMainStateChange()
{
    const bool editing = QryBizonylat.isEditing();
    for (QPushButton* b : {BtnUj, BtnEdit, BtnKilep}) b->setEnabled(!editing);
    BtnOk->setEnabled(editing);
    BtnMegsem->setEnabled(editing);
    // A shown voucher can be printed, closed ones included; not while the header is typed.
    BtnNyomtat->setEnabled(!editing && QryBizonylat.isActive() && !QryBizonylat.isEmpty());
    updateDeleteButton();
    applyClosedRule();
}

// A voucher that has its number and is not closed may be deleted whenever it is shown.
// With strict accountability F8 voids a voucher never printed and reverses a printed or
// closed one; the caption says which.
void TFrmBeKiParent::updateDeleteButton()
{
    const bool shown = QryBizonylat.isActive() && !QryBizonylat.isEmpty();
    const bool closed = shown && QryBizonylat.asInt("LEZART").value_or(0) == 1;
    BtnDelete->setEnabled(!QryBizonylat.isEditing() && QryBizonylat.recordCount() > 0 &&
                          !db::isNull(QryBizonylat.value("BIZSZAM")) && (strict_ || !closed));
    // A reversal and a reversed voucher say "Sztornó" too: F8 then tells why it is done.
    const bool printed =
        shown &&
        ((QryBizonylat.fieldIndex("NYOMTATAS_SZAMA") >= 0 && QryBizonylat.asInt("NYOMTATAS_SZAMA").value_or(0) > 0) ||
         vouchers::isReversalLinked(QryBizonylat));
    BtnDelete->setText(!strict_            ? QStringLiteral("F8 Törlés")
                       : closed || printed ? QStringLiteral("F8 Sztornó")
                                           : QStringLiteral("F8 Rontás"));
}

void TFrmBeKiParent::showStrictStatus()
{
    QString text;
    const bool any = QryBizonylat.isActive() && !QryBizonylat.isEmpty() && !db::isNull(QryBizonylat.value("ID")) &&
                     (vouchers::isVoid(QryBizonylat) || vouchers::isReversalLinked(QryBizonylat) ||
                      (strict_ && QryBizonylat.fieldIndex("NYOMTATAS_SZAMA") >= 0 &&
                       QryBizonylat.asInt("NYOMTATAS_SZAMA").value_or(0) > 0));
    if (any)
        Guard::guarded([&] {
            db::Work work(DM->IBDatabase());
            vouchers::StrictFacts f = vouchers::strictFacts(work, QryBizonylat.value("ID"));
            if (!strict_) f.prints = 0;  // counted always, told where copies are marked
            text = vouchers::strictStatusText(f);
            if (printedUnderStrictRules() && !vouchers::isReversalLinked(QryBizonylat) &&
                !vouchers::isVoid(QryBizonylat))
                text += QStringLiteral(" · nem javítható, csak sztornózható (F8)");
        });
    LblAllapot->setText(text);
    LblAllapot->setVisible(!text.isEmpty());
}

std::function<void(const vouchers::Deletion&, const QString&)> TFrmBeKiParent::previewNumberChanges =
    [](const vouchers::Deletion& d, const QString& occasion) {
        std::vector<NumberChange> rows;
        for (const vouchers::NumberChange& c : d.changes) rows.push_back({c.datum, c.oldNumber, c.newNumber});
        showNumberChangeList(rows, occasion);
    };

void TFrmBeKiParent::BtnDeleteClick()
{
    if (QryBizonylat.isEditing() || QryBizonylat.recordCount() == 0 || strictInsteadOfDelete()) return;
    const db::Value id = QryBizonylat.value("ID");
    auto state = vouchers::VoucherState::Closed;
    if (QryBizonylat.asInt("LEZART").value_or(0) != 1 &&
        !Guard::guarded([&] { state = vouchers::voucherState(DM->IBDatabase(), id); }))
        return;
    if (state != vouchers::VoucherState::Open) {
        ShowMessage(state == vouchers::VoucherState::Gone ? vouchers::kGoneText : vouchers::kClosedDeleteText);
        return;
    }
    if (!AskYesNo(QStringLiteral("Bizonylattörlés esetén minden ezután kiállított"),
                  QStringLiteral("bizonylat sorszáma megváltozik!"), QStringLiteral("Biztosan törli a bizonylatot?"),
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
        vouchers::selectPadVouchers(QryBizonylat, pad);
        QryBizonylat.last();
    });
    DtsMainDataChange();
    DtsMainStateChange();
}

bool TFrmBeKiParent::printedUnderStrictRules() const
{
    return strict_ && QryBizonylat.isActive() && !QryBizonylat.isEmpty() &&
           QryBizonylat.fieldIndex("NYOMTATAS_SZAMA") >= 0 && QryBizonylat.asInt("NYOMTATAS_SZAMA").value_or(0) > 0;
}

void TFrmBeKiParent::applyClosedRule()
{
    const bool closed = QryBizonylat.asInt("LEZART").value_or(0) == 1;
    if (closed && !strict_) BtnDelete->setEnabled(false);
    // A voucher on paper is corrected only by a reversal, as a closed one: its fields and
    // lines take no typing, and F4 says why.
    const bool locked = closed || vouchers::isVoid(QryBizonylat) || vouchers::isReversalLinked(QryBizonylat) ||
                        printedUnderStrictRules();
    // The keys must not be left in a panel that takes none (a voucher just printed, the
    // preview still open): they go to the row of buttons, where F5, F8 and F9 still act,
    // also when the window gets the keyboard back. Asked before the panel is disabled,
    // which moves the focus elsewhere by itself.
    const bool focusInPanel = Panel2->isAncestorOf(window()->focusWidget());
    // Moving on to an open voucher (or a company switching strict accountability off)
    // gives the fields back.
    if (QryBizonylat.isActive()) Panel2->setEnabled(!locked);
    if (locked && focusInPanel) {
        if (BtnUj->isEnabled())
            BtnUj->setFocus();
        else
            BtnKilep->setFocus();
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
    showStrictStatus();
}

void TFrmBeKiParent::CheckNotClosed()
{
    const vouchers::VoucherState state = vouchers::headerState(DM->IBDatabase(), QryBizonylat);
    if (state == vouchers::VoucherState::Gone) ShowMessage(vouchers::kGoneText);
    if (state == vouchers::VoucherState::Void) ShowMessage(vouchers::kVoidText);
    if (state == vouchers::VoucherState::Reversed) ShowMessage(vouchers::kReversedText);
    if (state == vouchers::VoucherState::Printed) {
        ShowMessage(vouchers::kPrintedText);
        applyClosedRule();
    }
    if (state == vouchers::VoucherState::Closed) {
        if (!QryBizonylat.isEditing()) QryBizonylat.setFieldDirect("LEZART", qint64(1));
        ShowMessage(vouchers::kClosedText);
        applyClosedRule();
    }
    if (state != vouchers::VoucherState::Open) throw db::Abort();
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
    if (balance.isNegative()) ShowInfo(QStringLiteral("A pénztár egyenlege negatívba ment át! Kérem, javítsa!"));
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
