#include "vouchers/RontasOka.h"

#include "common/Messages.h"
#include "dbaware/EnterAsTab.h"
#include "vouchers/VoucherVoid.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmRontasOka::TFrmRontasOka(const QString& number, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rontott bizonylat"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("A(z) %1 bizonylat rontásának oka:").arg(number.trimmed()), this);
    EdtOk = new QLineEdit(this);
    EdtOk->setObjectName(QStringLiteral("EdtOk"));
    // One more than allowed, so that a pasted longer text is refused in words rather than
    // cut off silently.
    EdtOk->setMaxLength(201);
    EdtOk->setMinimumWidth(420);
    // The one field of the box: Enter takes the reason instead of moving on.
    EdtOk->setProperty(dbaware::kKeepsEnter, true);
    label->setBuddy(EdtOk);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Rendben"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmRontasOka::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmRontasOka::reject);
    layout->addWidget(label);
    layout->addWidget(EdtOk);
    layout->addWidget(buttons);
    EdtOk->setFocus();
}

void TFrmRontasOka::accept()
{
    if (const auto refusal = vouchers::voidReasonRefusal(EdtOk->text())) {
        ShowMessage(*refusal);
        EdtOk->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<QString> TFrmRontasOka::ask(const QString& number, QWidget* parent)
{
    TFrmRontasOka dialog(number, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.EdtOk->text().trimmed();
}
