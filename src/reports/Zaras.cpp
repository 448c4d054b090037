/*
 * Runs the cash closing window. The click checks the date, reads whether the company keeps strict
 * accountability, refuses while a TFrmBeKiParent window is mid-edit, asks for confirmation and
 * then runs the closing on its own connection in a cancellable run. A successful run keeps the
 * returned log rows and summary, refreshes the last-closing labels, fills the two summary tables
 * and enables printing; closing stays disabled until the print button has been used. QryUtolso is
 * reopened on every activation, and closing the window commits its transaction and closes the
 * closing's connection.
 */
#include "reports/Zaras.h"

#include "app/DataModule.h"
#include "app/Workspace.h"
#include "common/HuFormat.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "dbaware/CancellableRun.h"
#include "dbaware/WindowPlacement.h"
#include "reports/DatePicker.h"
#include "reports/ZarasData.h"
#include "reports/ZarasNyomtat.h"
#include "vouchers/BeKiParent.h"
#include "vouchers/VoucherVoid.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only, non-selectable table whose first column takes the spare width while the
// others fit their contents; callers set the row count and fill the rows with setRow.
QTableWidget* summaryTable(QWidget* parent, const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return t;
}

void setRow(QTableWidget* t, int row, const QStringList& cells, bool bold = false)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // Counts and amounts right-aligned, names and currency codes left.
        const bool figure = c > 0 && c + 1 < cells.size();
        item->setTextAlignment(Qt::AlignVCenter | (figure ? Qt::AlignRight : Qt::AlignLeft));
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        t->setItem(row, c, item);
    }
}

}  // namespace

// QryUtolso is built on TrnUtolso, which is declared before it and so constructed first; ZarasAtt
// is a separate attachment opened with the main database's options.
TFrmZaras::TFrmZaras(QWidget* parent)
    : QWidget(parent),
      TrnUtolso(DM->IBDatabase()),
      ZarasAtt(DM->IBDatabase().options()),
      QryUtolso(DM->IBDatabase(), TrnUtolso)
{
    setWindowTitle(QStringLiteral("Pénztár zárás"));
    Label1 = new QLabel(QStringLiteral("Figyelem!\n\nA zárás után a lezárt időszak bizonylatait nem lehet "
                                       "módosítani. Ha ezt szeretné, adja meg a zárás dátumát, és nyomja meg a "
                                       "Tovább gombot."),
                        this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    Label1->setFont(f);
    Label2 = new QLabel(QStringLiteral("Zárás dátuma:"), this);
    EdtZarasDatum = new reports::DatePicker(this);
    LblUtolsoZaras = new QLabel(QStringLiteral("Utolsó zárás: "), this);
    LblLezarva = new QLabel(this);
    // With autoDefault, Enter presses whichever of these buttons has the focus.
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(true);
        return b;
    };
    BtnZaras = button(QStringLiteral("Tovább >>"));
    BtnNyomtat = button(QStringLiteral("Zárási napló nyomtatása"));
    // Printing stays off until a closing has produced a log to print.
    BtnNyomtat->setEnabled(false);
    BtnExit = button(QStringLiteral("Kilépés"));

    GrpOsszesito = new QGroupBox(QStringLiteral("A zárás eredménye"), this);
    LblIdoszak = new QLabel(GrpOsszesito);
    GrdTombok =
        summaryTable(GrpOsszesito, {QStringLiteral("Bizonylat tömb"), QStringLiteral("Lezárt db"),
                                    QStringLiteral("Bevétel"), QStringLiteral("Kiadás"), QStringLiteral("Deviza")});
    LblEgyenleg = new QLabel(GrpOsszesito);
    GrdPenztarak = summaryTable(GrpOsszesito,
                                {QStringLiteral("Pénztár"), QStringLiteral("Záró egyenleg"), QStringLiteral("Deviza")});
    auto* summary = new QVBoxLayout(GrpOsszesito);
    summary->addWidget(LblIdoszak);
    summary->addWidget(GrdTombok, 2);
    summary->addWidget(LblEgyenleg);
    summary->addWidget(GrdPenztarak, 1);
    // The summary group stays hidden until ShowOsszesito fills it after a successful run.
    GrpOsszesito->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(EdtZarasDatum, 0, 1);
    grid->addWidget(LblUtolsoZaras, 1, 0, 1, 2);
    grid->addWidget(LblLezarva, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnZaras);
    buttons->addWidget(BtnNyomtat);
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addWidget(Label1, 1);
    root->addLayout(grid);
    root->addWidget(GrpOsszesito, 2);
    root->addLayout(buttons);

    connect(BtnZaras, &QPushButton::clicked, this, [this] { BtnZarasClick(); });
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });
    resize(520, 300);
}

TFrmZaras::~TFrmZaras() = default;

void TFrmZaras::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The MDI activation signal is connected only on the first show; connecting again on later
    // shows would run FormActivate several times per activation.
    if (activationConnected_) return;
    activationConnected_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = sub->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                if (w == sub) FormActivate();
            });
    FormActivate();
}

void TFrmZaras::FormActivate()
{
    // The date is what the window is opened for: the cursor waits there. Later
    // activations leave the focus where the user left it.
    if (!focusPlaced_) {
        EdtZarasDatum->setFocus();
        // The flag is set only if the edit really got the focus, so an attempt made before the
        // window was active is retried at the next activation.
        focusPlaced_ = EdtZarasDatum->edit()->hasFocus();
    }
    UtolsoZaras();
}

void TFrmZaras::UtolsoZaras()
{
    try {
        // Closing and reopening reruns the query, so a closing made since the last activation
        // shows up; with no row, both labels get their no-value text.
        QryUtolso.close();
        reports::prepareUtolso(QryUtolso.query(), DM->CurrentCegId);
        QryUtolso.open();
        LblUtolsoZaras->setText(
            reports::lastClosingText(QryUtolso.isEmpty() ? std::nullopt : QryUtolso.asDateTime("DATUM")));
        // The moment a closing ran says little about what it closed: the day the books
        // are closed up to is what decides which dates can still be recorded.
        LblLezarva->setText(reports::closedThroughText(
            QryUtolso.isEmpty() ? std::nullopt : db::toDate(QryUtolso.value("LEZARVA_NAP"))));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TFrmZaras::BtnZarasClick()
{
    // An empty field and an unreadable date get different messages, and both return the focus to
    // the date.
    if (EdtZarasDatum->isEmpty()) {
        ShowMessage(QStringLiteral("Nem adott meg zárás dátumot!"));
        EdtZarasDatum->setFocus();
        return;
    }
    const std::optional<QDate> datum = EdtZarasDatum->date();
    if (!datum) {
        ShowMessage(QStringLiteral("Hibás dátum: %1").arg(EdtZarasDatum->text().trimmed()));
        EdtZarasDatum->setFocus();
        return;
    }
    // Writes the parsed date back, so the field shows it in its normal form.
    EdtZarasDatum->setDate(*datum);
    try {
        // Strict accountability is read again at each run, in a short transaction of its own; a
        // database error stops the run before anything is asked or closed.
        db::Transaction tr(DM->IBDatabase());
        strict_ = vouchers::strictAccounting(DM->IBDatabase(), tr, DM->CurrentCegId);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }
    // In strict accountability a voucher still being typed on this workstation is
    // saved or given up first: the closing must not close the period under it.
    if (strict_ && FrmMain)
        for (QMdiSubWindow* sub : FrmMain->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TFrmBeKiParent*>(sub->widget()); w && w->isEditing()) {
                // The first editing sub-window found stops the run, and the message names that
                // window.
                ShowMessage(QStringLiteral("A zárás nem futtatható, amíg a(z) „%1” ablakban mentetlen bizonylat "
                                           "van. Mentse vagy vesse el!")
                                .arg(sub->windowTitle()));
                return;
            }
    // Nothing has been changed yet when the user answers no.
    if (!AskYesNo(QStringLiteral("A lezárt tételek többé nem javíthatóak"), QString(),
                  QStringLiteral("Biztos, hogy lezárjam?"), false))
        return;
    try {
        // One update per pad: seconds on a long history. The closing is one unit of
        // work, so "Mégse" safely undoes all of it.
        const qint64 ceg = DM->CurrentCegId, user = DM->CurrentUserId;
        const QDate day = *datum;
        reports::ZarasSummary summary;
        // runZaras fills summary through the pointer and puts its rows into ZarasSorok, working on
        // ZarasAtt; a false return means the run was cancelled.
        if (!dbaware::runCancellable(this, QStringLiteral("Pénztár zárás"),
                                     QStringLiteral("A bizonylatok lezárása folyamatban…"), ZarasAtt,
                                     [&] { ZarasSorok = reports::runZaras(ZarasAtt, ceg, user, day, &summary); })) {
            ShowMessage(QStringLiteral("A zárás megszakítva: egy bizonylat sem lett lezárva."));
            return;
        }
        // Osszesito is replaced only after a completed run, so a cancelled or failed run leaves
        // the previous summary in place.
        Osszesito = std::move(summary);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }
    // Kept for the log print, which shows the date of the closing its rows came from.
    zarasDatum_ = *datum;
    UtolsoZaras();
    ShowOsszesito();
    BtnNyomtat->setEnabled(true);
    // A second closing is held back until the print button is pressed; BtnNyomtatClick turns this
    // button back on whether or not printing succeeds.
    BtnZaras->setEnabled(false);
    // The log is what a closing is usually followed by.
    BtnNyomtat->setFocus();
}

void TFrmZaras::ShowOsszesito()
{
    const reports::ZarasSummary& s = Osszesito;
    LblIdoszak->setText(reports::closedPeriodText(s) + QStringLiteral("\nLezárt bizonylatok: %1 db").arg(s.lezartDb()));
    // One row per pad, followed by one bold total per currency: three pads in two currencies make
    // 3 + 2 = 5 rows.
    GrdTombok->setRowCount(int(s.tombok.size() + s.osszesen.size()));
    int row = 0;
    for (const reports::ZarasTomb& t : s.tombok)
        setRow(GrdTombok, row++,
               {t.nev, QString::number(t.lezartDb), t.bevetel.toString(), t.kiadas.toString(), t.deviza});
    for (const reports::ZarasDevizaOsszeg& o : s.osszesen)
        setRow(GrdTombok, row++,
               {QStringLiteral("Összesen"), QString::number(o.lezartDb), o.bevetel.toString(), o.kiadas.toString(),
                o.deviza},
               true);
    LblEgyenleg->setText(
        QStringLiteral("A pénztárak záró egyenlege a zárás napjának végén (%1):").arg(common::shortDate(s.datum)));
    GrdPenztarak->setRowCount(int(s.penztarak.size()));
    row = 0;
    for (const reports::ZarasPenztar& p : s.penztarak)
        setRow(GrdPenztarak, row++, {p.nev, p.egyenleg.toString(), p.deviza});
    GrpOsszesito->show();
    // Room for the summary: the window grows to show it, never shrinks under the user.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // expandedTo keeps each side at the largest of the current size, the size hint and 620 × 520,
    // so a window the user made bigger keeps its size.
    frame->resize(frame->size().expandedTo(frame->sizeHint()).expandedTo(QSize(620, 520)));
}

void TFrmZaras::BtnNyomtatClick()
{
    try {
        // The logged-in company's name, as the data module's company list holds it.
        QString cegNev;
        // The data module's company query is used only when it is open and positioned on the
        // current company; otherwise the name is read from the database.
        if (DM->QryCeg.isActive() && DM->QryCeg.asInt("ID") == DM->CurrentCegId)
            cegNev = DM->QryCeg.text("NEV");
        else
            cegNev = reports::companyName(DM->IBDatabase(), DM->CurrentCegId);
        TFrmZarasNyomtat form(ZarasSorok, cegNev);
        form.setZarasDatum(zarasDatum_);
        // Uses the accountability mode read at the last run to add the void and reversal counts to
        // the log.
        if (strict_) form.showVoidAndReversalCounts();
        form.preview();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // Reached after a print error too, so a closing can run again.
    BtnZaras->setEnabled(true);
}

void TFrmZaras::BtnExitClick() { dbaware::closeWindow(this); }

void TFrmZaras::closeEvent(QCloseEvent* e)
{
    // The query is closed before its transaction is committed; errors from closing the attachment
    // are swallowed, and the close is always accepted.
    QryUtolso.close();
    db::commitAll({&TrnUtolso});
    try {
        ZarasAtt.close();
    } catch (const db::Error&) {
        // Its one unit of work has already ended: there is nothing to lose here.
    }
    e->accept();
}
