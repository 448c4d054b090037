/*
 * Builds the fixed-size, modal "Névjegy" dialog: an icon beside a column of labels, and a centred
 * OK button. The constructor lays out the widgets and reads the version block once through
 * FormCreate. Every showEvent fills the labels from that stored block, shows UpdateState only when
 * there is no release key, and centres the box on its screen.
 */
#include "maintenance/about.h"

#include "maintenance/ReleaseSignature.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent, const QString& programFile)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Névjegy"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(64, 64));
    ProgramIcon->setAlignment(Qt::AlignTop);
    auto label = [panel](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(260);
        return l;
    };
    ProductName = label("ProductName");
    QFont big = ProductName->font();
    big.setBold(true);
    // The bold title is 1.4 times the label's default size; 9 pt becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    ProductName->setFont(big);
    Version = label("Version");
    Copyright = label("Copyright");
    Comments = label("Comments");
    Comments->setWordWrap(true);
    Company = label("Company");
    UpdateState = label("UpdateState");
    UpdateState->setWordWrap(true);
    // The text never changes; FormShow decides whether the label is visible.
    UpdateState->setText(QStringLiteral("Automatikus frissítés kikapcsolva: a program kulcs nélkül készült"));

    auto* texts = new QVBoxLayout;
    for (QLabel* l : {ProductName, Version, Copyright, Comments, Company, UpdateState}) texts->addWidget(l);
    texts->addStretch();
    auto* inner = new QHBoxLayout(panel);
    inner->addWidget(ProgramIcon);
    inner->addSpacing(12);
    inner->addLayout(texts, 1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized; longer texts make it grow.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate(programFile);
}

void TAboutBox::FormCreate(const QString& programFile)
{
    // An empty path means the running program's block.
    info_ = programFile.isEmpty() ? TVerzioInfo::GetFinfo() : TVerzioInfo::GetFinfo(programFile);
}

void TAboutBox::FormShow()
{
    ProductName->setText(info_.ProductName);
    Version->setText(info_.FileVersion);
    Company->setText(info_.CompanyName);
    Copyright->setText(info_.LegalCopyright);
    Comments->setText(info_.Comments);
    UpdateState->setVisible(maintenance::updatePublicKey().isEmpty());
    OKButton->setFocus();
}

void TAboutBox::showEvent(QShowEvent* e)
{
    // The labels are refilled on each show from info_, which was read at creation, so later
    // changes to the file do not appear.
    FormShow();
    QDialog::showEvent(e);
    // Centred on the available area of the screen the box is on, which excludes task bars; nothing
    // moves when there is no screen.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}
