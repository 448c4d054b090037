#include "app/Info.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TFrmInfo::TFrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Mentés van folyamatban"));
    setFixedSize(500, 150);
    auto* title = new QLabel(QStringLiteral("Mentés van folyamatban kérem várjon!"), this);
    title->setAlignment(Qt::AlignCenter);
    LblSzoveg = new QLabel(this);
    LblSzoveg->setAlignment(Qt::AlignCenter);
    LblSzoveg->setWordWrap(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(title);
    l->addWidget(LblSzoveg);
}

void TFrmInfo::setText(const QString& text)
{
    LblSzoveg->setText(text);
    // The operation runs on the interface thread: let the new line be painted.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
