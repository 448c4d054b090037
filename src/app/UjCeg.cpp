#include "app/UjCeg.h"

#include "common/HuFormat.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "setup/StarterData.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct PageText {
    const char* title;
    const char* explanation;
};

const PageText kPages[] = {
    {"Az első felhasználó",
     "Ő lesz a program rendszergazdája; további felhasználókat később a Felhasználók ablakban vehet fel."},
    {"A cég adatai",
     "Ezek az adatok kerülnek a bizonylatok fejlécére. Az adószámot és a bankszámlaszámot a program ellenőrzi."},
    {"A pénztár", "Az első pénztár és a nyitó egyenlege. A nyitó egyenleg lehet 0 is."},
    {"A bizonylattömbök", "Egy bevételi és egy kiadási tömb; a bizonylatszám: előtag/sorszám/év."},
    {"Összegzés", "A Létrehozás gombra minden adat egyszerre kerül az adatbázisba. Később minden módosítható."},
};
constexpr int kPageCount = int(std::size(kPages));

QFormLayout* newPage(QStackedWidget* stack)
{
    auto* page = new QWidget(stack);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    stack->addWidget(page);
    return form;
}

}  // namespace

TFrmUjCeg::TFrmUjCeg(std::function<setup::SetupResult(const setup::OfficeSetup&)> write, QStringList currencies,
                     QWidget* parent)
    : QDialog(parent), write_(std::move(write))
{
    setObjectName(QStringLiteral("FrmUjCeg"));
    setWindowTitle(QStringLiteral("Új cég beállítása - Tamorin"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));

    LblLepes = new QLabel(this);
    QFont big = LblLepes->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    LblLepes->setFont(big);
    LblMagyarazat = new QLabel(this);
    LblMagyarazat->setWordWrap(true);
    Lapok = new QStackedWidget(this);

    const setup::OfficeSetup defaults;
    auto line = [this](const char* key, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(maxLength);
        fields_.insert(QString::fromLatin1(key), e);
        return e;
    };

    QFormLayout* f = newPage(Lapok);
    EdtLogin = line("login", 20);
    EdtNev = line("name", 60);
    EdtJelszo1 = line("password", 20);
    EdtJelszo1->setEchoMode(QLineEdit::Password);
    EdtJelszo2 = line("passwordAgain", 20);
    EdtJelszo2->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Bejelentkező név*"), EdtLogin);
    f->addRow(QStringLiteral("Teljes név*"), EdtNev);
    f->addRow(QStringLiteral("Jelszó*"), EdtJelszo1);
    f->addRow(QStringLiteral("Jelszó még egyszer*"), EdtJelszo2);

    f = newPage(Lapok);
    EdtCegNev = line("companyName", 60);
    EdtIrsz = line("postcode", 10);
    EdtVaros = line("city", 60);
    EdtUtca = line("street", 60);
    EdtAdoszam = line("taxNumber", 13);
    EdtAdoszam->setPlaceholderText(QStringLiteral("12345676-2-41"));
    EdtCegjegyzek = line("registrationNumber", 20);
    EdtCegjegyzek->setPlaceholderText(QStringLiteral("01-09-123456"));
    EdtBankszamla = line("bankAccount", 26);
    EdtBankszamla->setPlaceholderText(QStringLiteral("11773016-01234565"));
    ChkSzigoru = new QCheckBox(
        QStringLiteral("&Szigorú számadás (bizonylat nem törölhető, csak rontható vagy sztornózható)"), this);
    ChkSzigoru->setChecked(defaults.company.strictAccountability);
    f->addRow(QStringLiteral("Cég neve*"), EdtCegNev);
    f->addRow(QStringLiteral("Irányítószám"), EdtIrsz);
    f->addRow(QStringLiteral("Város"), EdtVaros);
    f->addRow(QStringLiteral("Utca, házszám"), EdtUtca);
    f->addRow(QStringLiteral("Adószám"), EdtAdoszam);
    f->addRow(QStringLiteral("Cégjegyzékszám"), EdtCegjegyzek);
    f->addRow(QStringLiteral("Bankszámlaszám"), EdtBankszamla);
    f->addRow(QString(), ChkSzigoru);

    f = newPage(Lapok);
    EdtPenztarNev = line("deskName", 60);
    EdtPenztarNev->setText(defaults.desk.name);
    CmbDeviza = new QComboBox(this);
    if (!currencies.contains(QStringLiteral("HUF"), Qt::CaseInsensitive)) currencies.prepend(QStringLiteral("HUF"));
    CmbDeviza->addItems(currencies);
    CmbDeviza->setCurrentText(defaults.desk.currencyCode);
    fields_.insert(QStringLiteral("currency"), CmbDeviza);
    EdtFokonyv = line("ledgerAccount", 10);
    EdtFokonyv->setText(defaults.desk.ledgerAccount);
    EdtNyitasNap = new QDateEdit(common::now().date(), this);
    EdtNyitasNap->setDisplayFormat(QStringLiteral("yyyy. MM. dd."));
    fields_.insert(QStringLiteral("openingDate"), EdtNyitasNap);
    EdtNyito = line("openingBalance", 30);
    EdtNyito->setText(QStringLiteral("0"));
    EdtMaxKeszlet = line("cashLimit", 30);
    EdtMaxKeszlet->setPlaceholderText(QStringLiteral("üresen hagyva nincs korlát"));
    f->addRow(QStringLiteral("Pénztár neve*"), EdtPenztarNev);
    f->addRow(QStringLiteral("Pénznem*"), CmbDeviza);
    f->addRow(QStringLiteral("Főkönyvi szám*"), EdtFokonyv);
    f->addRow(QStringLiteral("Nyitás napja*"), EdtNyitasNap);
    f->addRow(QStringLiteral("Nyitó egyenleg*"), EdtNyito);
    f->addRow(QStringLiteral("Max. záró pénzkészlet"), EdtMaxKeszlet);

    f = newPage(Lapok);
    EdtBevElotag = line("incomePrefix", 8);
    EdtBevElotag->setText(defaults.pads.incomePrefix);
    EdtKiadElotag = line("expensePrefix", 8);
    EdtKiadElotag->setText(defaults.pads.expensePrefix);
    EdtEv = new QSpinBox(this);
    EdtEv->setRange(2000, 2099);
    EdtEv->setValue(common::now().date().year());
    fields_.insert(QStringLiteral("year"), EdtEv);
    connect(EdtEv, &QSpinBox::valueChanged, this, [this] { yearTouched_ = true; });
    f->addRow(QStringLiteral("Bevételi tömb előtagja*"), EdtBevElotag);
    f->addRow(QStringLiteral("Kiadási tömb előtagja*"), EdtKiadElotag);
    f->addRow(QStringLiteral("Év*"), EdtEv);

    f = newPage(Lapok);
    LblOsszegzes = new QLabel(this);
    LblOsszegzes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblOsszegzes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    LblOsszegzes->setWordWrap(true);
    f->addRow(LblOsszegzes);

    BtnVissza = new QPushButton(QStringLiteral("&Vissza"), this);
    BtnTovabb = new QPushButton(QStringLiteral("&Tovább"), this);
    BtnMegse = new QPushButton(QStringLiteral("Mégse"), this);
    BtnVissza->setObjectName(QStringLiteral("BtnVissza"));
    BtnTovabb->setObjectName(QStringLiteral("BtnTovabb"));
    BtnMegse->setObjectName(QStringLiteral("BtnMegse"));
    BtnVissza->setToolTip(QStringLiteral("Az előző lap (Esc)"));
    BtnMegse->setToolTip(QStringLiteral("A beállítás megszakítása; semmi sem kerül mentésre"));
    for (QPushButton* b : {BtnVissza, BtnTovabb, BtnMegse}) b->setAutoDefault(false);
    connect(BtnVissza, &QPushButton::clicked, this, [this] { showPage(page() - 1); });
    connect(BtnTovabb, &QPushButton::clicked, this, [this] { next(); });
    connect(BtnMegse, &QPushButton::clicked, this, [this] {
        if (askGiveUp()) QDialog::reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnVissza);
    buttons->addWidget(BtnTovabb);
    buttons->addWidget(BtnMegse);
    auto* root = new QVBoxLayout(this);
    root->addWidget(LblLepes);
    root->addWidget(LblMagyarazat);
    root->addWidget(Lapok, 1);
    root->addLayout(buttons);

    // Tab walks the fields of the page shown (the other pages' are hidden and skipped),
    // then "Tovább", "Vissza" and "Mégse".
    const QList<QWidget*> order = {
        EdtLogin,   EdtNev,        EdtJelszo1,    EdtJelszo2,    EdtCegNev,     EdtIrsz,   EdtVaros,   EdtUtca,
        EdtAdoszam, EdtCegjegyzek, EdtBankszamla, ChkSzigoru,    EdtPenztarNev, CmbDeviza, EdtFokonyv, EdtNyitasNap,
        EdtNyito,   EdtMaxKeszlet, EdtBevElotag,  EdtKiadElotag, EdtEv,         BtnTovabb, BtnVissza,  BtnMegse};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    setMinimumWidth(560);
    showPage(0);
}

int TFrmUjCeg::page() const { return Lapok->currentIndex(); }

setup::OfficeSetup TFrmUjCeg::value() const
{
    setup::OfficeSetup s;
    s.user = {EdtLogin->text(), EdtNev->text(), EdtJelszo1->text(), EdtJelszo2->text()};
    s.company.name = EdtCegNev->text();
    s.company.postcode = EdtIrsz->text();
    s.company.city = EdtVaros->text();
    s.company.street = EdtUtca->text();
    s.company.taxNumber = EdtAdoszam->text();
    s.company.registrationNumber = EdtCegjegyzek->text();
    s.company.bankAccount = EdtBankszamla->text();
    s.company.strictAccountability = ChkSzigoru->isChecked();
    s.desk.name = EdtPenztarNev->text();
    s.desk.currencyCode = CmbDeviza->currentText();
    s.desk.ledgerAccount = EdtFokonyv->text();
    s.desk.openingDate = EdtNyitasNap->date();
    s.desk.openingBalance = common::parseAmount(EdtNyito->text()).amount.value_or(common::Money());
    if (!EdtMaxKeszlet->text().trimmed().isEmpty())
        s.desk.cashLimit = common::parseAmount(EdtMaxKeszlet->text()).amount;
    s.pads.incomePrefix = EdtBevElotag->text();
    s.pads.expensePrefix = EdtKiadElotag->text();
    s.pads.year = EdtEv->value();
    return s;
}

void TFrmUjCeg::showPage(int page)
{
    if (page < 0 || page >= kPageCount) return;
    // The pads follow the opening year until their year is changed by hand.
    if (page == 3 && !yearTouched_) {
        EdtEv->blockSignals(true);
        EdtEv->setValue(EdtNyitasNap->date().year());
        EdtEv->blockSignals(false);
    }
    if (page == kPageCount - 1) fillSummary();
    Lapok->setCurrentIndex(page);
    LblLepes->setText(QStringLiteral("Új cég beállítása – %1/%2. lépés: %3")
                          .arg(page + 1)
                          .arg(kPageCount)
                          .arg(QString::fromUtf8(kPages[page].title)));
    LblMagyarazat->setText(QString::fromUtf8(kPages[page].explanation));
    BtnVissza->setEnabled(page > 0);
    BtnTovabb->setText(page == kPageCount - 1 ? QStringLiteral("&Létrehozás") : QStringLiteral("&Tovább"));
    BtnTovabb->setToolTip(page == kPageCount - 1 ? QStringLiteral("A cég létrehozása (Enter)")
                                                 : QStringLiteral("A következő lap (Enter)"));
    // The first field of the page takes the keyboard; the summary's is the button.
    const QList<QWidget*> first = {EdtLogin, EdtCegNev, EdtPenztarNev, EdtBevElotag, BtnTovabb};
    first[page]->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(first[page])) e->selectAll();
}

bool TFrmUjCeg::pageAccepted(int page)
{
    const setup::OfficeSetup s = value();
    std::optional<setup::SetupProblem> problem;
    switch (page) {
        case 0:
            problem = setup::userProblem(s.user);
            break;
        case 1:
            problem = setup::companyProblem(s.company);
            break;
        case 2:
            for (QLineEdit* e : {EdtNyito, EdtMaxKeszlet}) {
                if (e == EdtMaxKeszlet && e->text().trimmed().isEmpty()) continue;
                const common::TypedAmount typed = common::parseAmount(e->text());
                if (!typed.amount) {
                    problem = setup::SetupProblem{
                        setup::SetupProblem::Page::Desk,
                        e == EdtNyito ? QStringLiteral("openingBalance") : QStringLiteral("cashLimit"), typed.refusal};
                    break;
                }
            }
            if (!problem) problem = setup::deskProblem(s.desk);
            break;
        case 3:
            problem = setup::padsProblem(s.pads, s.desk);
            break;
        default:
            break;
    }
    if (!problem) return true;
    ShowMessage(problem->text);
    if (QWidget* w = fields_.value(problem->field)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
    return false;
}

void TFrmUjCeg::next()
{
    const int p = page();
    if (p < kPageCount - 1) {
        if (pageAccepted(p)) showPage(p + 1);
        return;
    }
    // Each page once more: a page left by "Vissza" may have been changed since.
    for (int i = 0; i < kPageCount - 1; ++i) {
        if (!pageAccepted(i)) {
            const QString field = fields_.key(focusWidget());
            showPage(i);
            if (QWidget* w = fields_.value(field)) w->setFocus();
            return;
        }
    }
    try {
        result_ = write_(value());
    } catch (const db::Error& e) {
        ShowError(QStringLiteral("A cég nem jött létre, az adatbázis változatlan maradt.\n%1").arg(e.message()));
        BtnTovabb->setFocus();
        return;
    }
    accept();
}

void TFrmUjCeg::fillSummary()
{
    const setup::OfficeSetup s = value();
    const QString city = QStringList{s.company.postcode.trimmed(), s.company.city.trimmed()}.join(u' ').trimmed();
    QStringList parts{city, s.company.street.trimmed()};
    parts.removeAll(QString());
    const QString address = parts.join(QStringLiteral(", "));
    QStringList lines;
    lines << QStringLiteral("Felhasználó: %1 (%2)").arg(s.user.name.trimmed(), s.user.login.trimmed());
    lines << QStringLiteral("Cég: %1").arg(s.company.name.trimmed());
    if (!city.isEmpty() || !s.company.street.trimmed().isEmpty()) lines << QStringLiteral("Cím: %1").arg(address);
    if (!s.company.taxNumber.trimmed().isEmpty())
        lines << QStringLiteral("Adószám: %1").arg(s.company.taxNumber.trimmed());
    lines << QStringLiteral("Szigorú számadás: %1")
                 .arg(s.company.strictAccountability ? QStringLiteral("igen") : QStringLiteral("nem"));
    lines << QStringLiteral("Pénztár: %1 (%2, főkönyvi szám: %3)")
                 .arg(s.desk.name.trimmed(), s.desk.currencyCode, s.desk.ledgerAccount.trimmed());
    lines << QStringLiteral("Nyitás napja: %1, nyitó egyenleg: %2 %3")
                 .arg(common::shortDate(s.desk.openingDate), s.desk.openingBalance.toString(), s.desk.currencyCode);
    if (s.desk.cashLimit)
        lines << QStringLiteral("Max. záró pénzkészlet: %1 %2").arg(s.desk.cashLimit->toString(), s.desk.currencyCode);
    lines << QStringLiteral("Bizonylattömbök: %1/…/%3 (bevétel), %2/…/%3 (kiadás)")
                 .arg(s.pads.incomePrefix.trimmed(), s.pads.expensePrefix.trimmed())
                 .arg(s.pads.year);
    lines << QString();
    lines << QStringLiteral(
                 "A program ezeket is felveszi (ha még nincsenek): %1 áfakulcs, %2 jogcím a szokásos "
                 "főkönyvi számokkal, %3 ország, a forint címletei.")
                 .arg(setup::vatRates().size())
                 .arg(setup::titles().size())
                 .arg(setup::countries().size());
    LblOsszegzes->setText(lines.join(u'\n'));
}

bool TFrmUjCeg::askGiveUp()
{
    return AskYesNo(QStringLiteral("Megszakítja az új cég beállítását?"),
                    QStringLiteral("Az eddig beírt adatok elvesznek, az adatbázisba semmi sem kerül."), QString(),
                    false);
}

void TFrmUjCeg::reject()
{
    // Esc: one page back; on the first page it asks before giving up.
    if (page() > 0) {
        showPage(page() - 1);
        return;
    }
    if (askGiveUp()) QDialog::reject();
}

void TFrmUjCeg::closeEvent(QCloseEvent* event)
{
    if (QDialog::result() == QDialog::Accepted || askGiveUp()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}
