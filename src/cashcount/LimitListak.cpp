/*
 * Two parameter windows for the limit lists. TFrmPenzkeszletTullepes fills its desk list when it
 * is built. On print it checks the choice, the date order and that the desk has a limit, then
 * previews a TFrmTullepesNyomtat fed by limits::daysOverLimit. TFrmKeszpenzKorlat takes a month,
 * reads the company's cash-payment limit and previews a TFrmKorlatNyomtat fed by
 * limits::partnersOverLimit. Both catch db::Error and show its message, and the report forms exist
 * only for the length of the preview call.
 */
#include "cashcount/LimitListak.h"

#include "app/DataModule.h"
#include "cashcount/CashCount.h"
#include "cashcount/CashLimits.h"
#include "cashcount/LimitNyomtat.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // autoDefault lets Enter press whichever of these buttons has focus.
    b->setAutoDefault(true);
    return b;
}

QDateEdit* dateEdit(const QDate& d, const QString& format, QWidget* parent)
{
    auto* e = new QDateEdit(d, parent);
    e->setDisplayFormat(format);
    e->setCalendarPopup(true);
    return e;
}

// Inside an MDI sub-window, closing only the widget would leave the empty frame behind, so the
// frame itself is closed.
void closeWindow(QWidget* w)
{
    if (auto* p = w->parentWidget(); p && p->inherits("QMdiSubWindow"))
        p->close();
    else
        w->close();
}

QLayout* buttonRow(QPushButton* left, QPushButton* right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    // The stretch pushes the first button to the left edge and the second to the right.
    row->addStretch();
    row->addWidget(right);
    return row;
}

}  // namespace

TFrmPenzkeszletTullepes::TFrmPenzkeszletTullepes(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pénzkészlet-túllépések"));
    CmbPenztar = new QComboBox(this);
    const QDate today = common::now().date();
    // The default range runs from the first of the current month to today; on the 17th that is the
    // 1st to the 17th.
    DtpTol = dateEdit(QDate(today.year(), today.month(), 1), QStringLiteral("yyyy. MM. dd."), this);
    DtpIg = dateEdit(today, QStringLiteral("yyyy. MM. dd."), this);
    BtnNyomtat = button(QStringLiteral("&Nyomtatás"), this);
    BtnKilep = button(QStringLiteral("Kilépés"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pénztár:"), CmbPenztar);
    form->addRow(QStringLiteral("Dátumtól:"), DtpTol);
    form->addRow(QStringLiteral("Dátumig:"), DtpIg);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addStretch();
    root->addLayout(buttonRow(BtnNyomtat, BtnKilep));
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { closeWindow(this); });
    try {
        db::Attachment& att = DM->IBDatabase();
        db::Transaction tr(att);
        // A NULL ELO counts as live; desks come sorted by name.
        db::Query q(att, tr, {"select ID, NEV from PENZTAR where CEG_ID = :CEG and coalesce(ELO, 1) = 1 order by NEV"});
        q.setParam("CEG", qint64(DM->CurrentCegId));
        for (q.open(); !q.eof(); q.next())
            CmbPenztar->addItem(q.asString("NEV").value_or(QString()).trimmed(), q.asInt("ID").value_or(0));
        q.close();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    resize(420, 200);
}

void TFrmPenzkeszletTullepes::BtnNyomtatClick()
{
    // An empty combo has index -1.
    if (CmbPenztar->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Nem választott pénztárat!"));
        return;
    }
    const QDate from = DtpTol->date(), to = DtpIg->date();
    // Equal dates pass, so a one-day range is allowed.
    if (to < from) {
        ShowMessage(QStringLiteral("A kezdő dátum későbbi, mint a záró dátum!"));
        DtpTol->setFocus();
        return;
    }
    try {
        db::Attachment& att = DM->IBDatabase();
        const qint64 desk = CmbPenztar->currentData().toLongLong();
        // A desk with no limit gets a message and no report.
        if (!limits::deskLimit(att, desk)) {
            ShowMessage(QStringLiteral("A pénztárnak nincs megadva max. záró pénzkészlete!"));
            return;
        }
        // The desk's name is the combo's text, so it is not read again from the database.
        TFrmTullepesNyomtat form(cashcount::companyName(att, DM->CurrentCegId), CmbPenztar->currentText(), from, to,
                                 limits::daysOverLimit(att, desk, from, to));
        form.preview();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

TFrmKeszpenzKorlat::TFrmKeszpenzKorlat(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Készpénzkorlát-figyelés"));
    const QDate today = common::now().date();
    // The picker shows only year and month; the day starts at 1.
    DtpHonap = dateEdit(QDate(today.year(), today.month(), 1), QStringLiteral("yyyy. MM."), this);
    BtnNyomtat = button(QStringLiteral("&Nyomtatás"), this);
    BtnKilep = button(QStringLiteral("Kilépés"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Hónap:"), DtpHonap);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addStretch();
    root->addLayout(buttonRow(BtnNyomtat, BtnKilep));
    connect(BtnNyomtat, &QPushButton::clicked, this, [this] { BtnNyomtatClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { closeWindow(this); });
    resize(360, 160);
}

void TFrmKeszpenzKorlat::BtnNyomtatClick()
{
    try {
        db::Attachment& att = DM->IBDatabase();
        const common::Money limit = limits::companyPaymentLimit(att, DM->CurrentCegId);
        // A zero limit means the check is switched off, and no report is built.
        if (limit.isZero()) {
            ShowMessage(QStringLiteral("A cégnél a készpénzfizetési korlát ki van kapcsolva."));
            return;
        }
        // The same month value goes to both the report header and the query.
        const QDate month = limits::monthStart(DtpHonap->date());
        TFrmKorlatNyomtat form(cashcount::companyName(att, DM->CurrentCegId), month, limit,
                               limits::partnersOverLimit(att, DM->CurrentCegId, month));
        form.preview();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}
