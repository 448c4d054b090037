/*
 * A change-log window with filters for the dates, the user, the table and the voucher number.
 * "Szűkítés" checks the dates, reads the log into lines_ and a read-only table, and captures the
 * condition text. "Nyomtatás" previews those same lines with that captured text, so a print
 * matches the last search even if the filters have been edited since. The button is enabled only
 * when that search found lines. "Pecsételés" seals the log and reports the seal number and row
 * count.
 */
#include "reports/Valtozasnaplo.h"

#include "app/DataModule.h"
#include "common/HuFormat.h"
#include "common/Messages.h"
#include "db/ChangeLog.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "dbaware/WindowPlacement.h"
#include "reports/ChangeLogData.h"
#include "reports/DatePicker.h"
#include "reports/ValtozasnaploNyomtat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

TFrmValtozasnaplo::TFrmValtozasnaplo(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Változásnapló"));
    // autoDefault lets Enter press the focused button.
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(true);
        return b;
    };
    EdtDatumTol = new reports::DatePicker(this);
    EdtDatumIg = new reports::DatePicker(this);
    CmbFelhasznalo = new QComboBox(this);
    CmbTabla = new QComboBox(this);
    EdtBizonylatszam = new QLineEdit(this);
    EdtBizonylatszam->setMaxLength(50);
    BtnKeres = button(QStringLiteral("Szűkítés"));
    BtnNyomtat = button(QStringLiteral("Nyomtatás"));
    // Stays disabled until a search returns at least one line.
    BtnNyomtat->setEnabled(false);
    BtnPecset = button(QStringLiteral("Pecsételés"));
    BtnKilep = button(QStringLiteral("Kilépés"));

    // "(mind)" carries an empty string as its data, and every other entry carries its table name;
    // BtnKeresClick() passes this data as filter.table.
    CmbTabla->addItem(QStringLiteral("(mind)"), QString());
    for (const QString& t : db::changeLogTables()) CmbTabla->addItem(reports::tableTitle(t), t);
    // "(mind)" carries a null QVariant; the user filter is set only for index 1 and up.
    CmbFelhasznalo->addItem(QStringLiteral("(mind)"), QVariant());
    // The users are read once, when the window is built; on a database error the box keeps only
    // "(mind)".
    try {
        db::Transaction tr(DM->IBDatabase());
        db::Query q(DM->IBDatabase(), tr, {QStringLiteral("select ID, NEV from PENZTAROS order by NEV")});
        for (q.open(); !q.eof(); q.next())
            CmbFelhasznalo->addItem(q.asString(QStringLiteral("NEV")).value_or(QString()).trimmed(),
                                    q.asInt(QStringLiteral("ID")).value_or(0));
        q.close();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }

    // The header comes from changeLogColumns(), and each row's cells come from changeLogCells(),
    // both in the same column order.
    const auto& columns = reports::changeLogColumns();
    model_ = new QStandardItemModel(0, static_cast<int>(columns.size()), this);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        model_->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(columns[static_cast<size_t>(i)].title));
    GrdNaplo = new QTableView(this);
    GrdNaplo->setModel(model_);
    GrdNaplo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdNaplo->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdNaplo->verticalHeader()->hide();
    GrdNaplo->setTabKeyNavigation(false);  // Tab leaves the list for the filters
    GrdNaplo->horizontalHeader()->setStretchLastSection(true);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    // Column 4 takes the spare width, which keeps the filter fields at their natural size.
    auto* filters = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    filters->addWidget(label(QStringLiteral("Dátumtól:"), EdtDatumTol), 0, 0);
    filters->addWidget(EdtDatumTol, 0, 1);
    filters->addWidget(label(QStringLiteral("Dátumig:"), EdtDatumIg), 0, 2);
    filters->addWidget(EdtDatumIg, 0, 3);
    filters->addWidget(label(QStringLiteral("Felhasználó:"), CmbFelhasznalo), 1, 0);
    filters->addWidget(CmbFelhasznalo, 1, 1);
    filters->addWidget(label(QStringLiteral("Adat:"), CmbTabla), 1, 2);
    filters->addWidget(CmbTabla, 1, 3);
    filters->addWidget(label(QStringLiteral("Bizonylatszám:"), EdtBizonylatszam), 2, 0);
    filters->addWidget(EdtBizonylatszam, 2, 1);
    filters->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnKeres);
    buttons->addWidget(BtnNyomtat);
    buttons->addWidget(BtnPecset);
    buttons->addStretch();
    buttons->addWidget(BtnKilep);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 0);
    root->addLayout(filters);
    root->addLayout(buttons);
    root->addWidget(GrdNaplo, 1);
    root->addWidget(StatusBar1);

    // Typing order: the filters top to bottom, then "Szűkítés".
    setTabOrder(EdtDatumTol->edit(), EdtDatumIg->edit());
    setTabOrder(EdtDatumIg->edit(), CmbFelhasznalo);
    setTabOrder(CmbFelhasznalo, CmbTabla);
    setTabOrder(CmbTabla, EdtBizonylatszam);
    setTabOrder(EdtBizonylatszam, BtnKeres);
    setTabOrder(BtnKeres, BtnNyomtat);
    setTabOrder(BtnNyomtat, BtnPecset);
    setTabOrder(BtnPecset, BtnKilep);
    setTabOrder(BtnKilep, GrdNaplo);

    connect(BtnKeres, &QPushButton::clicked, this, [this] { BtnKeresClick(); });
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnPecset, &QPushButton::clicked, this, [this] { BtnPecsetClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { BtnKilepClick(); });

    // Inside the main window of a 1024×768 screen, beside the menu bar on the left.
    resize(820, 520);
    // Typing starts at the first date.
    EdtDatumTol->edit()->setFocus();
}

TFrmValtozasnaplo::~TFrmValtozasnaplo() = default;

// Lists only the filters that are set, joined by ", "; with a start date and a user set, it gives
// "Dátumtól: …, Felhasználó: …". With nothing set it returns an empty string.
QString TFrmValtozasnaplo::conditionText() const
{
    QStringList parts;
    if (auto d = EdtDatumTol->date()) parts << QStringLiteral("Dátumtól: ") + common::shortDate(*d);
    if (auto d = EdtDatumIg->date()) parts << QStringLiteral("Dátumig: ") + common::shortDate(*d);
    if (CmbFelhasznalo->currentIndex() > 0) parts << QStringLiteral("Felhasználó: ") + CmbFelhasznalo->currentText();
    if (CmbTabla->currentIndex() > 0) parts << QStringLiteral("Adat: ") + CmbTabla->currentText();
    if (!EdtBizonylatszam->text().trimmed().isEmpty())
        parts << QStringLiteral("Bizonylatszám: ") + EdtBizonylatszam->text().trimmed();
    return parts.join(QStringLiteral(", "));
}

void TFrmValtozasnaplo::BtnKeresClick()
{
    // A date typed but not understood is named, not silently dropped from the filter.
    for (reports::DatePicker* p : {EdtDatumTol, EdtDatumIg}) {
        if (!p->isEmpty() && !p->date()) {
            ShowMessage(QStringLiteral("Hibás dátum: %1").arg(p->text()));
            p->edit()->setFocus();
            return;
        }
    }
    // The dates were checked above, so a null date here means the picker is empty.
    reports::ChangeLogFilter f;
    f.cegId = DM->CurrentCegId;
    f.from = EdtDatumTol->date();
    f.to = EdtDatumIg->date();
    if (CmbFelhasznalo->currentIndex() > 0) f.userId = CmbFelhasznalo->currentData().toLongLong();
    f.table = CmbTabla->currentData().toString();
    f.voucherNumber = EdtBizonylatszam->text();
    // A reversed range is refused before anything is cleared, so the previous results stay on
    // screen.
    if (f.from && f.to && *f.from > *f.to) {
        ShowMessage(QStringLiteral("A kezdő dátum későbbi a záró dátumnál!"));
        EdtDatumTol->edit()->setFocus();
        return;
    }
    // The old rows go first; if the read fails, the table stays empty, the status shows 0 changes
    // and printing is disabled.
    model_->removeRows(0, model_->rowCount());
    lines_.clear();
    try {
        lines_ = reports::readChangeLog(DM->IBDatabase(), f);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // Captured now so that a later print names the conditions of this search.
    feltetel_ = conditionText();
    for (const reports::ChangeLine& l : lines_) {
        QList<QStandardItem*> row;
        for (const QString& c : reports::changeLogCells(l)) row << new QStandardItem(c);
        model_->appendRow(row);
    }
    GrdNaplo->resizeColumnsToContents();
    StatusBar1->showMessage(QStringLiteral("%1 változás").arg(lines_.size()));
    BtnNyomtat->setEnabled(!lines_.empty());
}

void TFrmValtozasnaplo::BtnNyomtatClick()
{
    // Guards against printing with no lines.
    if (lines_.empty()) return;
    try {
        // The company name comes from the current row of DM->QryCeg.
        TFrmValtozasnaploNyomtat form(lines_, DM->QryCeg.text("NEV"), feltetel_);
        form.preview();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TFrmValtozasnaplo::BtnPecsetClick()
{
    try {
        // A seal that found no rows is reported as nothing new to seal.
        const db::SealOutcome s = db::sealChangeLog(DM->IBDatabase());
        if (s.rows == 0)
            ShowInfo(QStringLiteral("Nincs új, pecsételetlen változás."));
        else
            ShowInfo(QStringLiteral("A(z) %1. pecsét elkészült: %2 változás.").arg(s.seal).arg(s.rows));
    } catch (const db::Error& e) {
        // A lock conflict means another workstation is sealing at the moment; any other error is
        // shown as it is.
        ShowError(e.isLockConflict() ? QStringLiteral("Egy másik munkahely éppen pecsétel; próbálja újra később.")
                                     : e.message());
    }
}

void TFrmValtozasnaplo::BtnKilepClick() { dbaware::closeWindow(this); }
