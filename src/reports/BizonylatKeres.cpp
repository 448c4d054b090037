/*
 * The voucher search window. "Szűkítés" reads the selection panel, rebuilds the list query from
 * searchSql plus the selection's conditions, and opens it into the grid page by page. A second
 * query in its own transaction sums the same selection for the label under the grid. The chosen
 * row opens in a new income or expense window, unless a window of that direction is being edited.
 * "Feladás" writes the selection to a ledger file through LedgerExport, with a progress dialog
 * that can cancel it. Closing commits the panel and both transactions.
 */
#include "reports/BizonylatKeres.h"

#include "app/DataModule.h"
#include "app/Workspace.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Work.h"
#include "dbaware/EnterAsTab.h"
#include "dbaware/WindowPlacement.h"
#include "reports/CashReportData.h"
#include "reports/FileDialog.h"
#include "reports/LedgerExport.h"
#include "reports/ReportError.h"
#include "vouchers/Beveteli.h"
#include "vouchers/Kiadasi.h"
#include "vouchers/VoucherVoid.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The list's columns with the voucher's direction, which opening a voucher needs.
QStringList searchSql()
{
    // The shared columns are copied and the direction is appended to their last fragment. The
    // trailing comma is needed because ALLAPOT and LEZART_JEL follow, and the last of those ends
    // without one, so the from clause can come straight after.
    QStringList sql = reports::voucherListColumns();
    sql.last() += QStringLiteral(", b.BIZONYLAT_IRANYA,");
    // Strict accountability: a void voucher, a reversed one and a reversal say so, with
    // the number of the voucher on the other end of the link.
    sql << QStringLiteral("case when coalesce(b.rontott, 0) = 1 then cast('RONTOTT' as varchar(60))")
        << QStringLiteral(" when b.sztorno_id is not null then 'Sztornózta: ' ||")
        << QStringLiteral("  (select trim(s.bizonylatszam) from bizonylat s where s.id = b.sztorno_id)")
        << QStringLiteral(" when b.sztornozott_id is not null then 'Sztornó: ' ||")
        << QStringLiteral("  (select trim(s.bizonylatszam) from bizonylat s where s.id = b.sztornozott_id)")
        << QStringLiteral(" else '' end as ALLAPOT,")
        << QStringLiteral(
               "case when coalesce(b.lezart, 0) = 1 then cast('Lezárt' as varchar(10)) else '' end "
               "as LEZART_JEL");
    // Only live vouchers of the company. BtnKeresClick lets WhereOsszerak append the selection's
    // conditions after this where, and then appends the order.
    sql << reports::voucherListFrom() << QStringLiteral("where b.ceg_id = :CID and b.elo = 1 ");
    return sql;
}
}  // namespace

TFrmBizonylatKeres::TFrmBizonylatKeres(QWidget* parent)
    : QWidget(parent),
      TrnLekerdez(DM->IBDatabase()),
      TrnOsszeg(DM->IBDatabase()),
      QryLekerdez(DM->IBDatabase(), TrnLekerdez),
      QryOsszeg(DM->IBDatabase(), TrnOsszeg)
{
    setWindowTitle(QStringLiteral("Bizonylat kereső"));
    // A search with no condition lists every voucher of the company: the grid reads a
    // page at a time as it is scrolled, so the first rows show at once.
    QryLekerdez.setFetchPage(500);
    Sel = new reports::SelectionPanel(DM->IBDatabase(), this);

    // Every button is auto-default, so Enter on a focused button presses it.
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(true);
        return b;
    };
    BtnKeres = button(QStringLiteral("Szűkítés"));
    BtnMegnyit = button(QStringLiteral("Megnyitás"));
    // Stays disabled until a search returns at least one row; DtsLekerdezStateChange keeps it in
    // step with the list.
    BtnMegnyit->setEnabled(false);
    BtnFelad = button(QStringLiteral("Feladás"));
    BtnFelad->setToolTip(QStringLiteral("Leválogatott adatok feladása főkönyv felé"));
    // Hidden here, so BtnFeladClick is reached from this window only if the button is shown again.
    BtnFelad->hide();
    BtnKilep = button(QStringLiteral("Kilépés"));

    DtsLekerdez = new dbaware::DataSource(&QryLekerdez, false, this);
    // The first value of each column is the field name it reads from the list query, so every name
    // must be a column of searchSql.
    std::vector<dbaware::GridColumn> columns = {{"BIZONYLATSZAM", "Bizonylatszám", 50},
                                                {"DATUM", "Dátum", 18},
                                                {"BEVETEL", "Bevétel", 19},
                                                {"KIADAS", "Kiadás", 19},
                                                {"PARTNER", "Partner", 60},
                                                {"JOGCIMEK", "Jogcím", 100},
                                                {"LEZART_JEL", "Lezárt", 8}};
    // The void and reversal marks only where the company keeps strict accountability.
    bool strict = false;
    // A failure to read the setting is swallowed: the window then opens without the status column
    // rather than not at all.
    try {
        db::Work work(DM->IBDatabase());
        strict = vouchers::strictAccounting(work.attachment(), work.transaction(), DM->CurrentCegId);
    } catch (const db::Error&) {
    }
    // Inserted at index 1, right after the number, giving Bizonylatszám, Állapot, Dátum and the
    // rest.
    if (strict) columns.insert(columns.begin() + 1, {"ALLAPOT", "Állapot", 30});
    GrdLista = new dbaware::DbGrid(&QryLekerdez, columns, this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnKeres, BtnMegnyit, BtnFelad}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnKilep);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(Sel);
    root->addLayout(buttons);
    root->addWidget(GrdLista, 1);
    LblOsszesen = new QLabel(this);
    LblOsszesen->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(LblOsszesen);

    connect(BtnKeres, &QPushButton::clicked, this, [this] { BtnKeresClick(); });
    connect(BtnMegnyit, &QPushButton::clicked, this, [this] { BtnMegnyitClick(); });
    connect(BtnFelad, &QPushButton::clicked, this, [this] { BtnFeladClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { BtnKilepClick(); });
    connect(DtsLekerdez, &dbaware::DataSource::stateChanged, this, [this] { DtsLekerdezStateChange(); });
    connect(GrdLista, &QAbstractItemView::doubleClicked, this, [this] { GrdListaDblClick(); });
    // The found vouchers are reached by Tab as well, the row chosen by the arrows and
    // opened by Enter: a bookkeeper looking up a voucher never needs the mouse.
    GrdLista->setFocusPolicy(Qt::StrongFocus);
    GrdLista->setProperty(dbaware::kKeepsEnter, true);
    // The filter below turns Enter on the grid into opening the current voucher.
    GrdLista->installEventFilter(this);
    // After "Szűkítés" the next Tab lands on what it found.
    setTabOrder(BtnKeres, GrdLista);
    setTabOrder(GrdLista, BtnMegnyit);
    connect(GrdLista, &dbaware::DbGrid::titleButtonClick, this,
            [this](const QString& f) { GrdListaTitleButtonClick(f); });

    resize(980, 560);
    // The panel is opened only after every widget exists.
    FormCreate();
}

TFrmBizonylatKeres::~TFrmBizonylatKeres() = default;

bool TFrmBizonylatKeres::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid are handled. Enter on the main keyboard or keypad counts when
    // no modifier other than the keypad flag is held, so Ctrl+Enter or Shift+Enter passes through.
    if (watched == GrdLista && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            GrdListaDblClick();
            // Consumed, so the grid does not also act on the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmBizonylatKeres::FormCreate()
{
    try {
        // A database error is shown and the window still opens.
        Sel->open(DM->CurrentCegId);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TFrmBizonylatKeres::DtsLekerdezStateChange()
{
    // Enabled only when an open list has a row. Called after every search, sort and data source
    // state change.
    BtnMegnyit->setEnabled(QryLekerdez.isActive() && !QryLekerdez.isEmpty());
}

void TFrmBizonylatKeres::BtnKeresClick()
{
    const std::optional<reports::Selection> selection = Sel->read();
    // Nothing happens when the panel gives no selection.
    if (!selection) return;
    try {
        // Closed before its SQL and parameters are replaced.
        QryLekerdez.close();
        QStringList sql = searchSql();
        QryLekerdez.setSql(sql);
        // Cleared so parameters of the previous selection do not linger.
        QryLekerdez.query().clearParams();
        QryLekerdez.setParam("CID", qint64(DM->CurrentCegId));
        // WhereOsszerak adds the conditions and their parameters to the query and returns the
        // readable text kept in Feltetel.
        Feltetel = reports::WhereOsszerak(QryLekerdez.query(), *selection);
        // Read back because WhereOsszerak has changed the SQL, then the order is appended.
        sql = QryLekerdez.query().sql();
        // Orders by date, then the numeric serial BIZSZAM, not by the number text as
        // kCashReportOrder does.
        sql << QStringLiteral("order by b.datum, b.BIZSZAM");
        QryLekerdez.setSql(sql);
        QryLekerdez.open();
        // The totals of the whole list, whatever part of it the grid has read so far.
        reports::prepareLekSeged(QryOsszeg.query(), DM->CurrentCegId, *selection);
        QryOsszeg.open();
        // A null count or sum reads as 0, so an empty result shows "0 bizonylat".
        LblOsszesen->setText(QStringLiteral("%1 bizonylat    Bevétel összesen: %2    Kiadás összesen: %3")
                                 .arg(QryOsszeg.asInt("DARAB").value_or(0))
                                 .arg(QryOsszeg.asMoney("BEVETEL").value_or(common::Money()).toString(),
                                      QryOsszeg.asMoney("KIADAS").value_or(common::Money()).toString()));
        // Closed and committed at once so the sums transaction does not stay open; the list's
        // transaction stays open for paging.
        QryOsszeg.close();
        TrnOsszeg.commit();
        // A new list arrives in SQL order, so the remembered sort and the grid's marker are reset.
        SortField.clear();
        SortDesc = false;
        GrdLista->gridModel()->setSortMarker(QString(), false);
    } catch (const db::Error& e) {
        // On failure both queries are closed and the label cleared, so no stale totals sit under
        // an empty grid.
        QryLekerdez.close();
        QryOsszeg.close();
        LblOsszesen->clear();
        ShowError(e.message());
    }
    // Runs on both paths, so the open button follows whatever state the list ended in.
    DtsLekerdezStateChange();
}

void TFrmBizonylatKeres::GrdListaTitleButtonClick(const QString& field)
{
    try {
        // The remembered sort changes only when a direction comes back; an empty result keeps the
        // previous one.
        if (auto desc = dbaware::sortByColumnTitle(*GrdLista, field)) {
            SortField = field;
            SortDesc = *desc;
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    DtsLekerdezStateChange();
}

void TFrmBizonylatKeres::GrdListaDblClick()
{
    // Double-click and Enter pass through the same check, so nothing opens on an empty list.
    if (BtnMegnyit->isEnabled()) BtnMegnyitClick();
}

void TFrmBizonylatKeres::BtnMegnyitClick()
{
    if (!QryLekerdez.isActive() || QryLekerdez.isEmpty() || !FrmMain) return;
    const qint64 id = QryLekerdez.asInt("ID").value_or(0);
    // Direction 1 is income; anything else, including a null read as 0, is treated as expense, -1.
    const int irany = QryLekerdez.asInt("BIZONYLAT_IRANYA").value_or(0) == 1 ? 1 : -1;

    // The voucher window may be open with a voucher half typed: showing another one
    // there would throw the typing away, so the user finishes it first.
    auto busy = [](TFrmBeKiParent* w) { return w->isEditing(); };
    TFrmBeKiParent* window = nullptr;
    // Only a window of the same direction blocks. An expense window being edited does not stop an
    // income voucher from opening.
    for (QMdiSubWindow* sw : FrmMain->mdiArea()->subWindowList()) {
        auto* w = qobject_cast<TFrmBeKiParent*>(sw->widget());
        if (w && w->Irany == irany && busy(w)) {
            ShowMessage(QStringLiteral("A bizonylat ablakban módosítás van folyamatban, előbb fejezze be!"));
            FrmMain->mdiArea()->setActiveSubWindow(sw);
            return;
        }
    }
    // A new window of the voucher's direction is created each time; its result is used through the
    // shared TFrmBeKiParent base.
    if (irany == 1) {
        TFrmBeveteli* w = nullptr;
        window = FrmMain->MDI_Create_form(w);
    } else {
        TFrmKiadasi* w = nullptr;
        window = FrmMain->MDI_Create_form(w);
    }
    // Id and direction are set before SetBizonylat is called.
    window->BizonylatId = static_cast<int>(id);
    window->Irany = irany;
    window->SetBizonylat();
}

void TFrmBizonylatKeres::BtnFeladClick()
{
    // The panel is read again, so the export follows the panel's current contents, not the last
    // search's list.
    const std::optional<reports::Selection> selection = Sel->read();
    if (!selection) return;
    try {
        reports::LedgerExport exporter(DM->IBDatabase(), DM->CurrentCegId);
        bool found = false;
        {
            // The selection is sorted before its first line comes back.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            // The destructor restores the cursor even when open throws.
            struct Restore {
                ~Restore() { QGuiApplication::restoreOverrideCursor(); }
            } restore;
            found = exporter.open(*selection);
        }
        // Feltetel is updated even when nothing is found.
        Feltetel = exporter.conditionText();
        if (!found) {
            // Every early return closes QryFeladas first.
            exporter.QryFeladas().close();
            ShowWarning(QStringLiteral("A leválogatás nem tartalmaz adatokat"));
            return;
        }
        // Refused before a file name is asked for: nothing is written.
        if (const QStringList missing = exporter.vouchersWithoutAccount(); !missing.isEmpty()) {
            exporter.QryFeladas().close();
            ShowError(reports::LedgerExport::missingAccountText(missing));
            return;
        }
        // When the file dialog is cancelled, the export query is closed and nothing is written.
        QString file = reports::askSaveFileName(this, QStringLiteral("Főkönyvi állományok|*.ndf"));
        if (file.isEmpty()) {
            exporter.QryFeladas().close();
            return;
        }
        file = reports::withDefaultSuffix(file, QStringLiteral("ndf"));
        // A long history takes a while: the lines written show, and "Mégse" stops the
        // export without leaving a file.
        QProgressDialog progress(QStringLiteral("Főkönyvi feladás..."), QStringLiteral("Mégse"), 0, 0, this);
        progress.setWindowTitle(QStringLiteral("Főkönyvi feladás"));
        progress.setWindowModality(Qt::WindowModal);
        // The dialog shows only after 500 ms, and auto reset and close are off, so it stays up
        // between callbacks.
        progress.setMinimumDuration(500);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        const qint64 records = exporter.write(file, DM->UserFeladoKod, [&progress](qint64 done, qint64 total) {
            // Progress in thousandths: 250 lines of 1000 give 250. The product is taken in qint64,
            // and a total of 0 gives 0.
            const int scale = total > 0 ? static_cast<int>(done * 1000 / total) : 0;
            progress.setMaximum(1000);
            progress.setLabelText(QStringLiteral("%1 / %2 tétel kiírva").arg(done).arg(total));
            progress.setValue(scale);
            // Events are processed so a click on "Mégse" registers; returning false asks write to
            // stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        progress.close();
        // After a cancel no summary is shown.
        if (exporter.cancelled()) return;
        // What was written: the file, the records and their amounts.
        ShowInfo(reports::LedgerExport::finishedText(file, records, exporter.totals()));
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const reports::ReportError& e) {
        ShowError(e.message());
    }
}

void TFrmBizonylatKeres::BtnKilepClick() { dbaware::closeWindow(this); }

void TFrmBizonylatKeres::closeEvent(QCloseEvent* e)
{
    // The panel commits its own work, and both queries are closed before their transactions are
    // committed.
    Sel->commitAll();
    QryLekerdez.close();
    QryOsszeg.close();
    db::commitAll({&TrnLekerdez, &TrnOsszeg});
    e->accept();
}
