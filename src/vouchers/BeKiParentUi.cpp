#include "vouchers/BeKiParentUi.h"

#include "vouchers/VoucherRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

void BeKiParentUi::setupUi(QWidget* form, const Sources& s)
{
    PageControl1 = new QTabWidget(form);
    setupPage1();
    setupPage2(s);
    auto* root = new QVBoxLayout(form);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(PageControl1);
}

void BeKiParentUi::setupPage1()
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
}

void BeKiParentUi::setupPage2(const Sources& s)
{
    auto* page = new QWidget(PageControl1);
    Panel2 = new QWidget(page);
    Panel2->setEnabled(false);

    EdtBizonylatszam = new dbaware::DbEdit(s.header, "BIZONYLATSZAM", Panel2);
    EdtBizonylatszam->lock();
    EdtBizonylatszam->setFocusPolicy(Qt::NoFocus);
    // A number with a two-letter prefix and a year suffix shows whole.
    EdtBizonylatszam->setMinimumWidth(
        EdtBizonylatszam->fontMetrics().horizontalAdvance(QStringLiteral("FB/000000001/2026")) + 16);
    CmbPartner = new dbaware::DbLookupCombo(s.header, "ID_PARTNER", s.partners, "ID", {{"NEV", 60, ""}}, Panel2);
    CmbPartner->setDropDownOnTyping(true);
    BtnUjPartner = new QPushButton(QStringLiteral("+"), Panel2);
    BtnUjPartner->setToolTip(QStringLiteral("Új partner felvétele"));
    BtnUjPartner->setFixedWidth(28);
    BtnUjPartner->setFocusPolicy(Qt::NoFocus);
    DtpDatum = new dbaware::DbDateEdit(s.header, "DATUM", Panel2);
    EdtSzumBrutto = new dbaware::DbCalcEdit(s.header, "BRUTTO", Panel2);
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
    CmbJogcim = new dbaware::DbTextCombo(s.items, "JOGCIM_NEV", s.titles, "NEV", items);
    EdtSzamlaszam = new dbaware::DbEdit(s.items, "SZAMLASZAM", items);
    EdtFokonyviSzam = new dbaware::DbEdit(s.items, "JOGCIIM_FOKONYV", items);
    EdtBrutto = new dbaware::DbCalcEdit(s.items, "BRUTTO", items);
    // Refused as typed, before the VAT split ever sees it.
    EdtBrutto->setLimits({vouchers::kMinBrutto, vouchers::kMaxBrutto});
    CmbAfa = new dbaware::DbLookupCombo(s.items, "AFA_ID", s.rates, "ID", {{"NEV", 50, ""}}, items);
    EdtKtgHely = new dbaware::DbEdit(s.items, "KTGHELY", items);
    EdtAfa = new dbaware::DbCalcEdit(s.items, "AFA", items);
    EdtAfa->lock();
    EdtAfa->setFocusPolicy(Qt::NoFocus);
    EdtNetto = new dbaware::DbCalcEdit(s.items, "NETTO", items);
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

    wwDBGrid1 = new dbaware::DbGrid(s.itemRows,
                                    {{"JOGCIM_NEV", "Jogcím", 40},
                                     {"SZAMLASZAM", "Számla száma", 20},
                                     {"JOGCIIM_FOKONYV", "Főkönyvi szám", 10},
                                     {"AFA", "Nettó", 19},
                                     {"NETTO", "Áfa", 19},
                                     {"BRUTTO", "Bruttó", 19}},
                                    page);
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
    // Outside the header panel, so it stays readable when a closed or void voucher
    // greys the panel out.
    LblAllapot = new QLabel(page);
    LblAllapot->setObjectName(QStringLiteral("LblAllapot"));
    LblAllapot->setWordWrap(true);
    LblAllapot->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000;"));
    LblAllapot->setVisible(false);
    v->addWidget(LblAllapot);
    v->addWidget(wwDBGrid1, 1);
    v->addLayout(bottom);
    PageControl1->addTab(page, QStringLiteral("Bizonylatok"));
    PageControl1->setTabVisible(1, false);
}

void BeKiParentUi::showPage2(QWidget* f)
{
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
