/*
 * Implements the selection controls and the panel that lays them out in a two-row grid. LookupBox
 * keeps an empty first entry and moves its data set's current row to follow the chosen name.
 * AmountEdit refuses unreadable text when Tab or Enter leaves it and when it is read. PartnerEdit
 * lists matching partner names on F2. open() must run first: it stores the company, opens and
 * reloads the desk list, rebuilds the pad list and opens the user list. After that,
 * PenztarTombNyit() rebuilds the pad list whenever the desk row, the desk box's index or its focus
 * changes. read() gathers everything once per run.
 */
#include "reports/SelectionPanel.h"

#include "common/Messages.h"
#include "db/Error.h"
#include "db/Query.h"
#include "reports/DatePicker.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>

#include <climits>

namespace reports {

// ---------------------------------------------------------------------------------
// LookupBox

LookupBox::LookupBox(db::DataSet* lookup, QWidget* parent) : QComboBox(parent), lookup_(lookup)
{
    setMinimumContentsLength(16);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Entry 0 means "not chosen", so box index i+1 always stands for data set row i.
    addItem(QString());
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Ignores the steps of reload() and the empty entry, so emptying the box leaves the data
        // set's row where it was.
        if (loading_ || index <= 0) return;
        if (lookup_->isActive() && index - 1 != lookup_->recNo()) lookup_->moveTo(index - 1);
    });
}

void LookupBox::reload(const db::Value& keepId)
{
    // While loading_ is set, this box's handler and the panel's handlers, which check loading(),
    // ignore the clear, addItem and setCurrentIndex calls below.
    loading_ = true;
    clear();
    addItem(QString());
    // keep stays 0 (empty box) when keepId is null or no row has it; keepId 7 found at data set
    // row 2 gives keep 3.
    int keep = 0;
    if (lookup_->isActive()) {
        const int iNev = lookup_->fieldIndex("NEV"), iId = lookup_->fieldIndex("ID");
        for (int i = 0; i < lookup_->recordCount(); ++i) {
            addItem(db::displayText(lookup_->valueAt(i, iNev)));
            if (!db::isNull(keepId) && db::toInt(lookup_->valueAt(i, iId)) == db::toInt(keepId)) keep = i + 1;
        }
    }
    setCurrentIndex(keep);
    loading_ = false;
    // The handler skipped the move while loading_ was set, so the data set is moved here, after
    // the flag is cleared, to keep the box and the current row in step.
    if (keep > 0 && keep - 1 != lookup_->recNo()) lookup_->moveTo(keep - 1);
}

// The ID and NEV come from the data set's current row, not from the box text, so they rely on the
// box and the row being in step; a missing ID gives 0.
std::optional<LookupChoice> LookupBox::choice() const
{
    if (!isSet() || !lookup_->isActive() || lookup_->isEmpty()) return std::nullopt;
    return LookupChoice{lookup_->asInt("ID").value_or(0), lookup_->text("NEV")};
}

// An empty Value when nothing is chosen.
db::Value LookupBox::chosenId() const
{
    if (auto c = choice()) return c->id;
    return {};
}

bool LookupBox::choose(const db::Value& id)
{
    // Goes through setCurrentIndex, so the handler moves the data set; the first matching ID wins.
    if (!lookup_->isActive()) return false;
    const int iId = lookup_->fieldIndex("ID");
    for (int i = 0; i < lookup_->recordCount(); ++i) {
        if (db::toInt(lookup_->valueAt(i, iId)) == db::toInt(id)) {
            setCurrentIndex(i + 1);
            return true;
        }
    }
    return false;
}

void LookupBox::keyPressEvent(QKeyEvent* e)
{
    // Both keys empty the box instead of editing it; index 0 leaves the data set's row unchanged.
    if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
        setCurrentIndex(0);
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------
// AmountEdit

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    // A readable, non-empty text is rewritten in the amount's own format; an empty field stays
    // empty rather than showing zero.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (auto m = value().amount; m && !text().trimmed().isEmpty()) setText(m->toString());
    });
}

common::TypedAmount AmountEdit::value() const
{
    // Empty reads as a zero amount with no refusal text.
    if (text().trimmed().isEmpty()) return {common::Money(), QString()};
    return common::parseAmount(text(), common::kNonNegativeAmount);
}

// On a refusal, shows its text, keeps the focus and selects the text so it can be typed over.
bool AmountEdit::mayLeave()
{
    const common::TypedAmount v = value();
    if (v.amount) return true;
    ShowMessage(v.refusal);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

bool AmountEdit::focusNextPrevChild(bool next)
{
    // Returning true without moving the focus keeps Tab in a field whose text is unreadable.
    if (!mayLeave()) return true;
    return QLineEdit::focusNextPrevChild(next);
}

// Zero is shown as an empty field, which value() reads back as zero.
void AmountEdit::setValue(common::Money m) { setText(m.isZero() ? QString() : m.toString()); }

// ---------------------------------------------------------------------------------
// PartnerEdit

PartnerEdit::PartnerEdit(db::Attachment& attachment, QWidget* parent) : QLineEdit(parent), attachment_(attachment)
{
    setToolTip(QStringLiteral("A partner nevének eleje; F2: a partnerek listája"));
    setMaxLength(60);
}

QStringList PartnerEdit::offered() const
{
    // Each call runs its own query in its own transaction: the live partners (ELO = 1) of the
    // company given to setCompany(), sorted by name. They are filtered here by the searchKey
    // prefix of the typed text.
    db::Transaction t(attachment_);
    db::Query q(attachment_, t,
                {QStringLiteral("select NEV from PARTNER where ELO = 1 and CEG_ID = :CID order by NEV")});
    q.setParam(QStringLiteral("CID"), cegId_);
    const QString key = common::searchKey(text());
    QStringList names;
    for (q.open(); !q.eof(); q.next()) {
        const QString name = db::toText(q.valueAt(0)).value_or(QString()).trimmed();
        // Names are trimmed, and blank ones are skipped.
        if (!name.isEmpty() && common::searchKey(name).startsWith(key)) names << name;
    }
    q.close();
    return names;
}

bool PartnerEdit::event(QEvent* e)
{
    // Accepting ShortcutOverride for plain F2 keeps a window shortcut on F2 from taking the key,
    // so it reaches keyPressEvent.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void PartnerEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_F2 || e->modifiers() != Qt::NoModifier) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QStringList names;
    // A database error is shown and the text stays as it was.
    try {
        names = offered();
    } catch (const db::Error& err) {
        ShowError(err.message());
        return;
    }
    if (names.isEmpty()) {
        // Names the typed text, or says the company has no partners when the field is empty.
        ShowMessage(text().trimmed().isEmpty() ? QStringLiteral("A cégnek nincs partnere.")
                                               : QStringLiteral("Nincs „%1” kezdetű partner.").arg(text().trimmed()));
        return;
    }
    bool ok = false;
    // A list that cannot be edited, with the first name preselected; Cancel leaves the text
    // unchanged.
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("Partnerek"), QStringLiteral("Partner:"), names, 0, false, &ok);
    if (ok) setText(chosen);
    // The keyboard back to this field in its own window once the list has gone.
    window()->activateWindow();
    setFocus();
}

// ---------------------------------------------------------------------------------
// SelectionPanel

SelectionPanel::SelectionPanel(db::Attachment& att, QWidget* parent)
    : QWidget(parent),
      TrnPenztar(att),
      TrnBizTomb(att),
      TrnJuzer(att),
      QryPenztar(att, TrnPenztar),
      QryBizTomb(att, TrnBizTomb),
      QryJuzer(att, TrnJuzer)
{
    // ELO and CID are bound in open(); the user list has no parameters and is not limited to the
    // company.
    QryPenztar.setSql({"select * from PENZTAR", "where elo = :ELO", "and CEG_ID = :CID", "order by nev"});
    QryJuzer.setSql({"select * from PENZTAROS", "where elo = 1", "order by nev"});

    CmbPenztar = new LookupBox(&QryPenztar, this);
    CmbBizonylatTomb = new LookupBox(&QryBizTomb, this);
    DtpDatumTol = new DatePicker(this);
    DtpDatumIg = new DatePicker(this);
    CmbJuzer = new LookupBox(&QryJuzer, this);
    // The full int range lets any voucher number be a bound; a spin box always holds a number, so
    // an untouched one reads as 0.
    auto spin = [this] {
        auto* s = new QSpinBox(this);
        s->setRange(INT_MIN, INT_MAX);
        s->setAlignment(Qt::AlignRight);
        return s;
    };
    EdtBizSzamTol = spin();
    EdtBizSzamIg = spin();
    EdtOsszegTol = new AmountEdit(this);
    EdtOsszegIg = new AmountEdit(this);
    EdtPartner = new PartnerEdit(att, this);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    g->setVerticalSpacing(1);
    // Each cell puts its label above its widget: panel row r takes grid rows 2r and 2r+1, so row 1
    // uses grid rows 2 and 3.
    auto put = [&](int col, int row, const QString& label, QWidget* w) {
        auto* l = new QLabel(label, this);
        // A squeezed window must not cut the accents off the capitals (Ö).
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        l->setContentsMargins(0, 4, 0, 0);
        g->addWidget(l, row * 2, col);
        g->addWidget(w, row * 2 + 1, col);
    };
    put(0, 0, QStringLiteral("Pénztár"), CmbPenztar);
    put(1, 0, QStringLiteral("Pénztártömb"), CmbBizonylatTomb);
    put(2, 0, QStringLiteral("Bizonylat dátum -tól"), DtpDatumTol);
    put(3, 0, QStringLiteral("Bizonylat dátum -ig"), DtpDatumIg);
    put(0, 1, QStringLiteral("Pénztáros"), CmbJuzer);
    put(1, 1, QStringLiteral("Bizonylatszám -tól"), EdtBizSzamTol);
    put(2, 1, QStringLiteral("Bizonylatszám -ig"), EdtBizSzamIg);
    put(3, 1, QStringLiteral("Összeg -tól"), EdtOsszegTol);
    put(4, 1, QStringLiteral("Összeg -ig"), EdtOsszegIg);
    put(4, 0, QStringLiteral("Partner (F2: lista)"), EdtPartner);
    for (int c = 0; c < 5; ++c) g->setColumnStretch(c, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The pad list follows the desk: when the desk list moves, when a desk is chosen or
    // emptied, and when the focus leaves the desk box.
    connect(&QryPenztar, &db::DataSet::currentChanged, this, [this](int) {
        if (!CmbPenztar->loading()) PenztarTombNyit();
    });
    connect(CmbPenztar, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!CmbPenztar->loading()) PenztarTombNyit();
    });
    // Gives eventFilter() the desk box's focus-out.
    CmbPenztar->installEventFilter(this);
}

SelectionPanel::~SelectionPanel() = default;

void SelectionPanel::open(qint64 cegId)
{
    // Stored first: PenztarTombNyit() binds it as the pad list's CID.
    cegId_ = cegId;
    EdtPartner->setCompany(cegId);
    QryPenztar.close();
    QryPenztar.setParam("ELO", qint64(1));
    QryPenztar.setParam("CID", cegId);
    QryPenztar.open();
    // With no keepId the desk box ends up empty. reload() sets its index while loading(), so no
    // handler rebuilds the pads; the explicit call that follows does it and lists every live pad
    // of the company.
    CmbPenztar->reload();
    PenztarTombNyit();
    QryJuzer.close();
    QryJuzer.open();
    CmbJuzer->reload();
}

void SelectionPanel::PenztarTombNyit()
{
    // Read before the close, because chosenId() reads the pad data set's current row.
    const db::Value keep = CmbBizonylatTomb->chosenId();
    QryBizTomb.close();
    QStringList sql{"select * from BIZONYLAT_TOMB", "where elo = :ELO", "and CEG_ID = :CID"};
    // Cleared because PID is only in the SQL when a desk is chosen.
    QryBizTomb.query().clearParams();
    if (CmbPenztar->isSet()) {
        sql << QStringLiteral("and PENZTAR_ID = :PID");
        // The desk data set's current row is the chosen desk, since the desk box keeps them in
        // step.
        QryBizTomb.setParam("PID", QryPenztar.value("ID"));
    }
    sql << QStringLiteral("order by nev");
    QryBizTomb.setSql(sql);
    QryBizTomb.setParam("ELO", qint64(1));
    QryBizTomb.setParam("CID", cegId_);
    try {
        // After a failure the data set stays closed, and reload() leaves the pad box with only its
        // empty entry.
        QryBizTomb.open();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // A pad chosen before stays chosen while it belongs to the desk: the box must never
    // show one pad while the list's current row is another.
    CmbBizonylatTomb->reload(keep);
}

std::optional<Selection> SelectionPanel::read()
{
    Selection s;
    s.penztar = CmbPenztar->choice();
    s.tomb = CmbBizonylatTomb->choice();
    s.juzer = CmbJuzer->choice();
    for (auto [picker, target] : {std::pair{DtpDatumTol, &s.datumTol}, std::pair{DtpDatumIg, &s.datumIg}}) {
        // An empty picker leaves the bound unset; a non-empty one that cannot be read stops the
        // whole read.
        if (picker->isEmpty()) continue;
        *target = picker->date();
        if (!*target) {
            ShowMessage(QStringLiteral("Hibás dátum: %1").arg(picker->text().trimmed()));
            picker->setFocus();
            return std::nullopt;
        }
    }
    s.bizSzamTol = EdtBizSzamTol->value();
    s.bizSzamIg = EdtBizSzamIg->value();
    for (auto [edit, target] : {std::pair{EdtOsszegTol, &s.osszegTol}, std::pair{EdtOsszegIg, &s.osszegIg}}) {
        // mayLeave() shows the refusal itself; once it passes, value() holds an amount (zero when
        // empty), so the dereference always has a value.
        if (!edit->mayLeave()) return std::nullopt;
        *target = *edit->value().amount;
    }
    // Trimmed; it may be empty.
    s.partner = EdtPartner->text().trimmed();
    return s;
}

bool SelectionPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The pad list is rebuilt on the desk box's focus-out, but not while its drop-down list is
    // showing.
    if (watched == CmbPenztar && event->type() == QEvent::FocusOut && !CmbPenztar->view()->isVisible())
        PenztarTombNyit();
    return QWidget::eventFilter(watched, event);
}

// Commits the three lookup transactions together.
void SelectionPanel::commitAll() { db::commitAll({&TrnPenztar, &TrnBizTomb, &TrnJuzer}); }

}  // namespace reports
