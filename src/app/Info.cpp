#include "app/Info.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 150;
constexpr int kDetailHeight = 200;
}  // namespace

TFrmInfo::TFrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Mentés van folyamatban"));
    LblCim = new QLabel(QStringLiteral("Mentés van folyamatban kérem várjon!"), this);
    LblCim->setAlignment(Qt::AlignCenter);
    LblSzoveg = new QLabel(this);
    LblSzoveg->setAlignment(Qt::AlignCenter);
    LblSzoveg->setWordWrap(true);
    PrbFolyamat = new QProgressBar(this);
    PrbFolyamat->setRange(0, 100);
    PrbFolyamat->hide();
    BtnReszletek = new QToolButton(this);
    BtnReszletek->setText(QStringLiteral("Részletek"));
    BtnReszletek->setCheckable(true);
    BtnReszletek->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnReszletek->setArrowType(Qt::RightArrow);
    BtnReszletek->setAutoRaise(true);
    BtnReszletek->setFocusPolicy(Qt::NoFocus);
    BtnReszletek->hide();
    MemReszletek = new QPlainTextEdit(this);
    MemReszletek->setReadOnly(true);
    MemReszletek->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemReszletek->setMaximumBlockCount(5000);
    MemReszletek->hide();
    auto* l = new QVBoxLayout(this);
    l->addWidget(LblCim);
    l->addWidget(LblSzoveg);
    l->addWidget(PrbFolyamat);
    l->addWidget(BtnReszletek, 0, Qt::AlignLeft);
    l->addWidget(MemReszletek, 1);
    connect(BtnReszletek, &QToolButton::toggled, this, [this](bool open) { showDetails(open); });
    setFixedSize(kWidth, kHeight);
    // While the work runs only this window takes the user's input (its detail button):
    // the rest of the program must wait for the database.
    setWindowModality(Qt::ApplicationModal);
}

void TFrmInfo::setTitle(const QString& text) { LblCim->setText(text); }

void TFrmInfo::closeEvent(QCloseEvent* e)
{
    // The work cannot be stopped half-way; the caller frees the window when it ends.
    e->ignore();
}

void TFrmInfo::showDetails(bool open)
{
    BtnReszletek->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    MemReszletek->setVisible(open);
    setFixedSize(kWidth, kHeight + (open ? kDetailHeight : 0));
}

void TFrmInfo::setText(const QString& text)
{
    LblSzoveg->setText(text);
    // The operation runs on the interface thread: let the new line be painted, and the
    // detail button answer (the window is modal, so nothing else takes input).
    QApplication::processEvents();
}

void TFrmInfo::setProgress(int percent)
{
    PrbFolyamat->show();
    PrbFolyamat->setValue(percent);
}

void TFrmInfo::addDetail(const QString& line)
{
    BtnReszletek->show();
    MemReszletek->appendPlainText(line);
}
