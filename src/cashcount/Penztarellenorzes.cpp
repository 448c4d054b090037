/*
 * Runs a cash count in stages on one window. Choosing a desk, or every desk, reads the count's
 * currency and its denominations and rebuilds the grid of piece editors; each edit recomputes the
 * row values and the counted sum. Closing the count fixes the moment, the book balance and the
 * pieces, then freezes the inputs. Saving stores the count and, for a non-zero difference, opens
 * the voucher group with pads of the matching direction; recording links the voucher to the count.
 * Printing reloads the stored count. closed_, count_.id and count_.voucherId gate each stage, and
 * closing the window asks before a closed but unsaved count is dropped.
 */
#include "cashcount/Penztarellenorzes.h"

#include "app/DataModule.h"
#include "cashcount/DifferenceVoucher.h"
#include "cashcount/EllenorzesNyomtat.h"
#include "common/HuFormat.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(true);
    return b;
}
}  // namespace

TFrmPenztarellenorzes::TFrmPenztarellenorzes(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pénztárellenőrzés"));
    CmbPenztar = new QComboBox(this);
    EdtEllenorzo = new QLineEdit(this);
    // Checker and witness names are capped at 60 characters.
    EdtEllenorzo->setMaxLength(60);
    EdtTanu = new QLineEdit(this);
    EdtTanu->setMaxLength(60);
    GrpCimletek = new QGroupBox(QStringLiteral("Címletek"), this);
    // grid_ belongs to the denomination group box and is emptied and refilled by buildGrid.
    grid_ = new QGridLayout(GrpCimletek);
    LblSzamolt = new QLabel(this);
    BtnLezar = button(QStringLiteral("Számolás lezá&rása"), this);
    LblKonyv = new QLabel(this);
    LblElteres = new QLabel(this);
    QFont bold = LblElteres->font();
    bold.setBold(true);
    LblElteres->setFont(bold);
    LblSzamolt->setFont(bold);
    EdtNyilatkozat = new QPlainTextEdit(this);
    EdtNyilatkozat->setTabChangesFocus(true);
    EdtNyilatkozat->setMaximumHeight(70);
    BtnMentes = button(QStringLiteral("&Mentés"), this);
    BtnNyomtat = button(QStringLiteral("&Nyomtatás"), this);
    GrpBizonylat = new QGroupBox(QStringLiteral("Különbözet bizonylata"), this);
    CmbTomb = new QComboBox(GrpBizonylat);
    CmbJogcim = new QComboBox(GrpBizonylat);
    BtnBizonylat = button(QStringLiteral("Bi&zonylat rögzítése"), GrpBizonylat);
    BtnKilep = button(QStringLiteral("Kilépés"), this);

    auto* head = new QFormLayout;
    auto labelFor = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    head->addRow(labelFor(QStringLiteral("Pénztár:"), CmbPenztar), CmbPenztar);
    head->addRow(labelFor(QStringLiteral("&Ellenőrző:"), EdtEllenorzo), EdtEllenorzo);
    head->addRow(labelFor(QStringLiteral("&Tanú:"), EdtTanu), EdtTanu);

    auto* result = new QFormLayout;
    result->addRow(QStringLiteral("Számolt pénzkészlet:"), LblSzamolt);
    result->addRow(QStringLiteral("Könyv szerinti egyenleg:"), LblKonyv);
    result->addRow(QStringLiteral("Eltérés:"), LblElteres);
    result->addRow(labelFor(QStringLiteral("A pénztáros n&yilatkozata:"), EdtNyilatkozat), EdtNyilatkozat);

    auto* voucher = new QFormLayout(GrpBizonylat);
    voucher->addRow(QStringLiteral("Tömb:"), CmbTomb);
    voucher->addRow(QStringLiteral("Jogcím:"), CmbJogcim);
    voucher->addRow(BtnBizonylat);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnLezar);
    buttons->addWidget(BtnMentes);
    buttons->addWidget(BtnNyomtat);
    buttons->addStretch();
    buttons->addWidget(BtnKilep);

    auto* scroll = new QScrollArea(this);
    // The denomination group sits in a scroll area so a long list scrolls; NoFocus keeps the
    // scroll area itself out of the tab chain.
    scroll->setWidget(GrpCimletek);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);

    auto* root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addWidget(scroll, 1);
    root->addLayout(result);
    root->addWidget(GrpBizonylat);
    root->addLayout(buttons);

    // This connection exists before the desks are loaded, so adding the first desk already fires a
    // change and reads denominations once during construction.
    connect(CmbPenztar, &QComboBox::currentIndexChanged, this, [this] { CmbPenztarChange(); });
    connect(BtnLezar, &QPushButton::clicked, this, [this] { BtnLezarClick(); });
    connect(BtnMentes, &QPushButton::clicked, this, [this] { BtnMentesClick(); });
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnBizonylat, &QPushButton::clicked, this, [this] { BtnBizonylatClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] {
        if (auto* w = parentWidget(); w && w->inherits("QMdiSubWindow"))
            w->close();
        else
            close();
    });

    // Save, print, the statement and the voucher group stay off until the count is closed and
    // saved.
    BtnMentes->setEnabled(false);
    BtnNyomtat->setEnabled(false);
    EdtNyilatkozat->setEnabled(false);
    GrpBizonylat->setEnabled(false);

    try {
        db::Attachment& att = DM->IBDatabase();
        db::Transaction tr(att);
        db::Query q(att, tr, {"select ID, NEV from PENZTAR where CEG_ID = :CEG and coalesce(ELO, 1) = 1 order by NEV"});
        q.setParam("CEG", qint64(DM->CurrentCegId));
        for (q.open(); !q.eof(); q.next())
            CmbPenztar->addItem(q.asString("NEV").value_or(QString()).trimmed(), q.asInt("ID").value_or(0));
        q.close();
        // The every-desk entry appears only with two or more desks; its data is an invalid
        // QVariant, which chosenDesk turns into nullopt.
        if (CmbPenztar->count() > 1) CmbPenztar->addItem(cashcount::kAllDesks, QVariant());
        for (const cashcount::TitleChoice& t : cashcount::titlesOf(att, DM->CurrentCegId))
            CmbJogcim->addItem(t.name, t.id);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // The explicit call builds the grid even when no desk was added and no change signal fired.
    CmbPenztarChange();
    resize(560, 640);
}

TFrmPenztarellenorzes::~TFrmPenztarellenorzes() = default;

void TFrmPenztarellenorzes::closeEvent(QCloseEvent* e)
{
    // Only a closed count with no ID yet prompts; refusing keeps the window open.
    if (closed_ && count_.id == 0 &&
        !AskYesNo(QStringLiteral("A lezárt számolás nincs elmentve."), QStringLiteral("Kilép mentés nélkül?"),
                  QString(), false)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

std::optional<qint64> TFrmPenztarellenorzes::chosenDesk() const
{
    const QVariant v = CmbPenztar->currentData();
    // Both the every-desk entry and an empty combo give an invalid QVariant, and so nullopt.
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

void TFrmPenztarellenorzes::CmbPenztarChange()
{
    // Once the count is closed, its denominations and pieces must not change.
    if (closed_) return;
    // Rows are cleared first, so a failed lookup leaves an empty grid, not the previous desk's
    // denominations.
    rows_.clear();
    try {
        if (CmbPenztar->count() > 0) {
            // The currency is read first, because the denominations are those of that currency.
            count_.devizaId = cashcount::countCurrency(DM->IBDatabase(), DM->CurrentCegId, chosenDesk());
            rows_ = cashcount::denominations(DM->IBDatabase(), count_.devizaId);
        }
    } catch (const cashcount::CountError& e) {
        ShowMessage(e.message);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    buildGrid();
}

void TFrmPenztarellenorzes::buildGrid()
{
    // The editors and value labels are deleted through their lists; the loop then removes whatever
    // items the layout still holds, such as the heading and denomination labels.
    for (QLineEdit* e : EdtDarab) delete e;
    for (QLabel* l : LblErtek) delete l;
    EdtDarab.clear();
    LblErtek.clear();
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    grid_->addWidget(new QLabel(QStringLiteral("<b>Címlet</b>"), GrpCimletek), 0, 0);
    grid_->addWidget(new QLabel(QStringLiteral("<b>Darab</b>"), GrpCimletek), 0, 1);
    grid_->addWidget(new QLabel(QStringLiteral("<b>Érték</b>"), GrpCimletek), 0, 2);
    // The tab chain goes on from the witness field through the editors to the close button.
    QWidget* previous = EdtTanu;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        auto* name = new QLabel(rows_[i].value.toString(), GrpCimletek);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(GrpCimletek);
        // The validator allows 0 to 999999, and an empty editor converts to 0 in recount.
        edit->setValidator(new QIntValidator(0, 999999, edit));
        edit->setAlignment(Qt::AlignRight);
        edit->setAccessibleName(rows_[i].value.toString());
        auto* value = new QLabel(GrpCimletek);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(name, r, 0);
        grid_->addWidget(edit, r, 1);
        grid_->addWidget(value, r, 2);
        // Enter (as Tab) goes down the column, largest denomination first.
        QWidget::setTabOrder(previous, edit);
        previous = edit;
        connect(edit, &QLineEdit::textChanged, this, [this] { recount(); });
        EdtDarab.push_back(edit);
        LblErtek.push_back(value);
    }
    QWidget::setTabOrder(previous, BtnLezar);
    // The stretch column and the stretch row after the last denomination keep the grid packed at
    // the top left.
    grid_->setColumnStretch(3, 1);
    grid_->setRowStretch(static_cast<int>(rows_.size()) + 1, 1);
    // A fresh grid shows its zero values and counted sum at once.
    recount();
}

void TFrmPenztarellenorzes::recount()
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        // rows_, EdtDarab and LblErtek have the same length and order, because buildGrid fills
        // them together.
        rows_[i].pieces = EdtDarab[i]->text().toLongLong();
        LblErtek[i]->setText(rows_[i].total().toString());
    }
    LblSzamolt->setText(cashcount::countedTotal(rows_).toString());
}

void TFrmPenztarellenorzes::BtnLezarClick()
{
    if (closed_) return;
    // With no desk or no denominations there is nothing to count.
    if (CmbPenztar->count() == 0 || rows_.empty()) {
        ShowMessage(QStringLiteral("Nincs megszámolható pénztár!"));
        return;
    }
    if (EdtEllenorzo->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Nem adta meg az ellenőrző nevét!"));
        EdtEllenorzo->setFocus();
        return;
    }
    // Recounting here makes the stored pieces match the editors exactly at closing.
    recount();
    try {
        count_.cegId = DM->CurrentCegId;
        count_.cashierId = DM->CurrentUserId;
        count_.deskId = chosenDesk();
        // The book balance is taken at the closing moment, for the chosen desk or, with nullopt,
        // every desk.
        count_.moment = common::now();
        count_.book = cashcount::bookBalance(DM->IBDatabase(), count_.cegId, count_.deskId, count_.moment);
    } catch (const db::Error& e) {
        // On failure closed_ stays false and nothing is frozen, so closing can be tried again.
        ShowError(e.message());
        return;
    }
    count_.rows = rows_;
    count_.counted = cashcount::countedTotal(rows_);
    // From here on desk changes are ignored, and closing the window asks before an unsaved count
    // is dropped.
    closed_ = true;
    // The count is over: the pieces stay as counted now that the book balance is known.
    CmbPenztar->setEnabled(false);
    for (QLineEdit* e : EdtDarab) e->setReadOnly(true);
    BtnLezar->setEnabled(false);
    LblKonyv->setText(count_.book.toString());
    LblElteres->setText(cashcount::differenceText(count_.difference()));
    EdtNyilatkozat->setEnabled(true);
    BtnMentes->setEnabled(true);
    EdtNyilatkozat->setFocus();
}

void TFrmPenztarellenorzes::BtnMentesClick()
{
    // Only a closed count that has no ID yet is saved, which also blocks a second save.
    if (!closed_ || count_.id != 0) return;
    count_.checker = EdtEllenorzo->text();
    count_.witness = EdtTanu->text();
    count_.statement = EdtNyilatkozat->toPlainText();
    try {
        cashcount::saveCount(DM->IBDatabase(), count_);
    } catch (const cashcount::CountError& e) {
        ShowMessage(e.message);
        return;
    } catch (const db::Error& e) {
        // After a database error the ID is reset to 0, so the count counts as unsaved and can be
        // saved again; a CountError leaves it untouched.
        count_.id = 0;
        ShowError(e.message());
        return;
    }
    EdtEllenorzo->setReadOnly(true);
    EdtTanu->setReadOnly(true);
    EdtNyilatkozat->setReadOnly(true);
    BtnMentes->setEnabled(false);
    BtnNyomtat->setEnabled(true);
    // A zero difference needs no voucher, and the voucher group stays off.
    if (count_.difference().isZero()) {
        BtnNyomtat->setFocus();
        return;
    }
    // A negative difference selects expense pads (−1) and the shortage title, any other non-zero
    // difference income pads (1) and the surplus title.
    const int direction = count_.difference().isNegative() ? -1 : 1;
    CmbTomb->clear();
    try {
        for (const cashcount::PadChoice& p :
             cashcount::padsFor(DM->IBDatabase(), count_.cegId, count_.deskId, direction))
            CmbTomb->addItem(p.name, p.id);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    GrpBizonylat->setEnabled(true);
    // The difference's own title where the company has one ("Pénztárhiány",
    // "Pénztártöbblet"); otherwise none is offered: the first by name would be a title
    // of some other business, and the cashier chooses.
    const QString wanted = direction == 1 ? QStringLiteral("penztartobblet") : QStringLiteral("penztarhiany");
    // With no title matching, none stays selected, and BtnBizonylatClick refuses until the cashier
    // chooses one.
    CmbJogcim->setCurrentIndex(-1);
    for (int i = 0; i < CmbJogcim->count(); ++i)
        if (common::searchKey(CmbJogcim->itemText(i)).remove(u' ').startsWith(wanted)) {
            CmbJogcim->setCurrentIndex(i);
            break;
        }
    const QString kind = direction == 1 ? QStringLiteral("bevételi") : QStringLiteral("kiadási");
    // Either answer only moves focus; the voucher is recorded only through the button.
    if (AskYesNo(QStringLiteral("%1.").arg(cashcount::differenceText(count_.difference())),
                 QStringLiteral("Rögzíti most a különbözetet %1 bizonylaton?").arg(kind), QString(), true))
        CmbTomb->setFocus();
    else
        BtnNyomtat->setFocus();
}

void TFrmPenztarellenorzes::BtnBizonylatClick()
{
    // A voucher needs a saved count, no voucher yet, and a non-zero difference.
    if (count_.id == 0 || count_.voucherId || count_.difference().isZero()) return;
    if (CmbTomb->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Nem választott bizonylat tömböt!"));
        CmbTomb->setFocus();
        return;
    }
    if (CmbJogcim->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Nem választott jogcímet!"));
        CmbJogcim->setFocus();
        return;
    }
    try {
        // The voucher is dated today rather than at the count's moment, and passing the count's ID
        // links the count in the same unit of work.
        const cashcount::Recorded r = cashcount::recordDifferenceVoucher(
            DM->IBDatabase(), count_.cegId, DM->CurrentUserId, CmbTomb->currentData().toLongLong(),
            CmbJogcim->currentData().toLongLong(), count_.difference(), common::now().date(), count_.id);
        count_.voucherId = r.id;
        // Disabling the group, together with the voucherId check, keeps a second voucher from
        // being made for this count.
        GrpBizonylat->setEnabled(false);
        ShowInfo(QStringLiteral("A különbözet bizonylata elkészült: %1").arg(r.number));
        BtnNyomtat->setFocus();
    } catch (const cashcount::CountError& e) {
        ShowMessage(e.message);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TFrmPenztarellenorzes::BtnNyomtatClick()
{
    // Printing reloads the count by its ID, so the minutes show what is stored, including the
    // voucher link made after saving.
    if (count_.id == 0) return;
    try {
        const cashcount::Count stored = cashcount::loadCount(DM->IBDatabase(), count_.id);
        TFrmEllenorzesNyomtat form(stored, TFrmEllenorzesNyomtat::namesOf(DM->IBDatabase(), stored));
        form.preview();
    } catch (const cashcount::CountError& e) {
        ShowMessage(e.message);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}
