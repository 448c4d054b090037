#include "app/Belepes.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFrmBelepes::TFrmBelepes(TDM* dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setWindowTitle(QStringLiteral("Bejelentkezés - Tamorin"));
    // No system menu and no close box: the only ways out are the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));

    EdtUserNev = new QLineEdit(this);
    EdtUserNev->setMaxLength(20);
    EdtUserKod = new QLineEdit(this);
    EdtUserKod->setMaxLength(20);
    EdtUserKod->setEchoMode(QLineEdit::Password);
    CmbCegValaszt = new QComboBox(this);
    CmbCegValaszt->setMinimumWidth(260);
    OkBtn = new QPushButton(QStringLiteral("&Rendben"), this);
    OkBtn->setToolTip(QStringLiteral("Belépés a programba"));
    OkBtn->setAutoDefault(false);
    CancelBtn = new QToolButton(this);
    CancelBtn->setText(QStringLiteral("Még&se"));
    CancelBtn->setToolTip(QStringLiteral("Bejelentkezés elvetése"));
    CancelBtn->setFocusPolicy(Qt::NoFocus);
    CancelBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    CancelBtn->setMinimumWidth(OkBtn->sizeHint().width());

    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Felhasználó neve:"), EdtUserNev);
    form->addRow(QStringLiteral("Felhasználó kódja:"), EdtUserKod);
    form->addRow(QStringLiteral("Cég választás"), CmbCegValaszt);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EdtUserNev, EdtUserKod);
    setTabOrder(EdtUserKod, CmbCegValaszt);
    setTabOrder(CmbCegValaszt, OkBtn);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QToolButton::clicked, this, [this] { CancelBtnClick(); });
    connect(CmbCegValaszt, &QComboBox::currentIndexChanged, this, [this](int row) {
        // The chooser moves the current company row.
        if (row >= 0) dm_->QryCeg.moveTo(row);
    });
    for (QWidget* w :
         {static_cast<QWidget*>(EdtUserNev), static_cast<QWidget*>(EdtUserKod), static_cast<QWidget*>(OkBtn)})
        w->installEventFilter(this);

    FormCreate();
}

void TFrmBelepes::FormCreate()
{
    try {
        dm_->QryUser.close();
        dm_->QryUser.open();  // parameters still empty: no row
    } catch (const db::Error&) {
        ShowMessage(QStringLiteral("Hiba az adatok elérésekor ! A program futása befejeződik !"));
        dm_->fail();
        openFailed_ = true;
        return;
    }
    EdtUserNev->clear();
    EdtUserKod->clear();
    // The live companies in the order the query returns them; the current row (the
    // first live company) is shown.
    const int current = dm_->QryCeg.recNo();
    CmbCegValaszt->blockSignals(true);
    for (int r = 0; r < dm_->QryCeg.recordCount(); ++r)
        CmbCegValaszt->addItem(db::displayText(dm_->QryCeg.valueAt(r, dm_->QryCeg.fieldIndex("NEV"))));
    CmbCegValaszt->setCurrentIndex(current);
    CmbCegValaszt->blockSignals(false);
    FailedAttempts = 0;
    dbaware::EnterAsTab::install();
    // Right after the setup of a new office its user is offered: only the password is
    // left to type.
    EdtUserNev->setText(dm_->SuggestedLogin);
    firstField()->setFocus();
}

QWidget* TFrmBelepes::firstField() const
{
    return EdtUserNev->text().isEmpty() ? static_cast<QWidget*>(EdtUserNev) : static_cast<QWidget*>(EdtUserKod);
}

void TFrmBelepes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (openFailed_)
        QTimer::singleShot(0, this, [this] { reject(); });
    else
        firstField()->setFocus();
}

void TFrmBelepes::OkBtnClick()
{
    TDM& dm = *dm_;
    const QString key = db::loginKey(EdtUserNev->text());
    // The live users whose login name is the one typed, without regard to case and
    // surrounding blanks: more than one makes the name ambiguous. The name itself still
    // has to match exactly, as the database compares it. A deleted user (ELO 0) is not
    // among them: his row stays for the vouchers he recorded, but the users window took
    // his right to log in.
    struct Candidate {
        qint64 id;
        QString name;
        QString hash;
    };
    std::vector<Candidate> candidates;
    try {
        db::Transaction tr(dm.IBDatabase());
        db::Query q(dm.IBDatabase(), tr, {"select ID, JUZER, PASS_HASH from PENZTAROS", "where coalesce(ELO, 1) <> 0"});
        for (q.open(); !q.eof(); q.next()) {
            const QString name = q.asString("JUZER").value_or(QString());
            if (!key.isEmpty() && db::loginKey(name) == key)
                candidates.push_back({*q.asInt("ID"), name, q.asString("PASS_HASH").value_or(QString())});
        }
        q.close();
    } catch (const db::Error& e) {
        // A database failure is not the user's mistake: it does not count as an attempt.
        ShowError(e.message());
        return;
    }
    if (candidates.size() > 1) {
        // Two live users of one name (left from before names had to differ): neither may
        // enter under it until the administrator renames one.
        ShowMessage(QStringLiteral("A(z) „%1” belépési nevet több felhasználó is használja, ezért ezzel a "
                                   "névvel nem lehet belépni. Kérje meg a rendszergazdát, hogy a Felhasználók "
                                   "ablakban nevezze át az egyiket!")
                        .arg(EdtUserNev->text().trimmed()));
        EdtUserNev->setFocus();
        return;
    }
    const bool accepted = candidates.size() == 1 && candidates.front().name == EdtUserNev->text() &&
                          db::verifyPassword(candidates.front().hash, EdtUserKod->text());
    if (accepted) {
        try {
            dm.QryUser.close();
            dm.QryUser.setParam("ID", candidates.front().id);
            dm.QryUser.open();
            // From here on the change log names this user for every write of the
            // program's connection (and of the connections copied from it).
            dm.IBDatabase().setProgramUser(candidates.front().id);
        } catch (const db::Error& e) {
            ShowError(e.message());
            return;
        }
        dm.CurrentUserId = static_cast<int>(candidates.front().id);
        dm.UserFeladoKod = dm.QryUser.text("FELADOKOD");
        dm.CurrentCegId = static_cast<int>(dm.QryCeg.asInt("ID").value_or(0));
        dm.UseLastTomb = static_cast<int>(dm.QryCeg.asInt("USELAST").value_or(0));
        dm.readPrintSettings();
        dm.QryPrgSet.close();
        accept();
        return;
    }
    // Guessing passwords one after the other is slowed down: the answer waits.
    common::pauseAfterFailedLogin();
    ++FailedAttempts;
    if (FailedAttempts < 3) {
        ShowMessage(QStringLiteral("A belépés elutasítva !"));
        EdtUserNev->setFocus();
        return;
    }
    ShowMessage(QStringLiteral("A harmadszori kísérlet sem volt sikeres! A bejelentkezés megszakítva!"));
    dm.terminate();
    reject();
}

void TFrmBelepes::CancelBtnClick()
{
    dm_->terminate();
    reject();
}

bool TFrmBelepes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CancelBtn->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmBelepes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        CancelBtn->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmBelepes::FormClose()
{
    if (dm_->CurrentUserId == -911) dm_->terminate();
}

void TFrmBelepes::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrmBelepes::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
