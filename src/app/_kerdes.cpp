#include "app/_kerdes.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Kerdes::TFrm_Kerdes(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kérdés"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    Image1 = new QLabel(this);
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/kerdes.svg")).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedWidth(72);

    auto* lines = new QVBoxLayout;
    for (QLabel** l : {&Lbl1, &Lbl2, &Lbl3}) {
        *l = new QLabel(this);
        (*l)->setAlignment(Qt::AlignCenter);
        // At least as wide as it always was; a longer line widens the box rather than being
        // cut (a question the user cannot read whole must not be answered). Never wrapped,
        // so the three lines stay three.
        (*l)->setMinimumWidth(340);
        (*l)->setWordWrap(false);
        (*l)->setMinimumHeight(fontMetrics().height());
        lines->addWidget(*l);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addLayout(lines);

    BtnIgen = new QPushButton(QStringLiteral("Igen"), this);
    BtnNem = new QPushButton(QStringLiteral("Nem"), this);
    for (QPushButton* b : {BtnIgen, BtnNem}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(90);
    }
    connect(BtnIgen, &QPushButton::clicked, this, [this] { BtnIgenClick(); });
    connect(BtnNem, &QPushButton::clicked, this, [this] { BtnNemClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnIgen);
    buttons->addWidget(BtnNem);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addSpacing(8);
    root->addLayout(buttons);
    setLayout(root);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrm_Kerdes::setLines(const QString& l1, const QString& l2, const QString& l3)
{
    Lbl1->setText(l1);
    Lbl2->setText(l2);
    Lbl3->setText(l3);
}

void TFrm_Kerdes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QPushButton* focus = DefaultYes ? BtnIgen : BtnNem;
    focus->setDefault(true);
    focus->setFocus(Qt::OtherFocusReason);
}

void TFrm_Kerdes::keyPressEvent(QKeyEvent* e)
{
    // Escape does nothing here: the question wants an answer.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrm_Kerdes::BtnIgenClick()
{
    Answer = true;
    accept();
}

void TFrm_Kerdes::BtnNemClick()
{
    Answer = false;
    reject();
}
