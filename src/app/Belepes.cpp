#include "app/Belepes.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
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
    for (QWidget* w : {static_cast<QWidget*>(EdtUserNev), static_cast<QWidget*>(EdtUserKod),
                       static_cast<QWidget*>(OkBtn)})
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
        dm_->terminate();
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
    EdtUserNev->setFocus();
}

void TFrmBelepes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (openFailed_) QTimer::singleShot(0, this, [this] { reject(); });
    else EdtUserNev->setFocus();
}

void TFrmBelepes::OkBtnClick()
{
    TDM& dm = *dm_;
    try {
        dm.QryUser.close();
        dm.QryUser.setParam("J", EdtUserNev->text());
        dm.QryUser.setParam("P", EdtUserKod->text());
        dm.QryUser.open();
    } catch (const db::Error& e) {
        // A database failure is not the user's mistake: it does not count as an attempt.
        ShowError(e.message());
        return;
    }
    // A deleted user (ELO 0) is refused like a wrong password: his row stays for the
    // vouchers he recorded, but the users window took his right to log in.
    bool found = false;
    for (dm.QryUser.first(); !dm.QryUser.eof(); dm.QryUser.next()) {
        if (dm.QryUser.asInt("ELO").value_or(1) != 0) {
            found = true;
            break;
        }
    }
    if (found) {
        dm.CurrentUserId = static_cast<int>(*dm.QryUser.asInt("ID"));
        dm.UserFeladoKod = dm.QryUser.text("FELADOKOD");
        dm.CurrentCegId = static_cast<int>(dm.QryCeg.asInt("ID").value_or(0));
        dm.UseLastTomb = static_cast<int>(dm.QryCeg.asInt("USELAST").value_or(0));
        dm.readPrintSettings();
        dm.QryPrgSet.close();
        accept();
        return;
    }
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
