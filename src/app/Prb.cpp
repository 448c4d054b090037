#include "app/Prb.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TFrmPrb::TFrmPrb(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Feldolgozás"));
    // It only shows progress: the keyboard stays with the window the user works in (a
    // preview whose Esc must still close it afterwards).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    Prb = new QProgressBar(this);
    Prb->setTextVisible(false);
    Prb->setMinimum(0);
    auto* text = new QLabel(QStringLiteral("Művelet végrehajtása..."), this);
    text->setAlignment(Qt::AlignCenter);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Prb);
    l->addWidget(text);
    resize(360, 80);
    if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TFrmPrb::setMaximum(int maximum) { Prb->setMaximum(maximum); }

void TFrmPrb::stepIt()
{
    Prb->setValue(Prb->value() + 1);
    if (Prb->value() % 256 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
