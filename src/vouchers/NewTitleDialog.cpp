#include "vouchers/NewTitleDialog.h"

#include "common/Messages.h"
#include "dbaware/EnterAsTab.h"
#include "vouchers/TitleStore.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewTitleDialog::NewTitleDialog(const QString& title, const QString& account, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Új jogcím"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        QStringLiteral("A(z) „%1” jogcím még nem szerepel a jogcímek között.\nFelvegyük új jogcímként?").arg(title),
        this);
    question->setObjectName(QStringLiteral("LblKerdes"));
    auto* label = new QLabel(QStringLiteral("A jogcím főkönyvi száma:"), this);
    EdtFokonyv = new QLineEdit(account.trimmed(), this);
    EdtFokonyv->setObjectName(QStringLiteral("EdtFokonyv"));
    // One more than allowed, so that a pasted longer account is refused in words rather
    // than cut off silently.
    EdtFokonyv->setMaxLength(vouchers::kLedgerAccountLength + 1);
    // The one field of the box: Enter takes the account instead of moving on.
    EdtFokonyv->setProperty(dbaware::kKeepsEnter, true);
    label->setBuddy(EdtFokonyv);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Felvétel"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewTitleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewTitleDialog::reject);
    layout->addWidget(question);
    layout->addWidget(label);
    layout->addWidget(EdtFokonyv);
    layout->addWidget(buttons);
    EdtFokonyv->selectAll();
    EdtFokonyv->setFocus();
}

void NewTitleDialog::accept()
{
    if (const auto refusal = vouchers::ledgerAccountRefusal(EdtFokonyv->text())) {
        ShowMessage(*refusal);
        EdtFokonyv->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<QString> NewTitleDialog::ask(const QString& title, const QString& account, QWidget* parent)
{
    NewTitleDialog dialog(title, account, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.EdtFokonyv->text().trimmed();
}
