#include "shell/Sugo.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TFrmSugo::TFrmSugo(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("A program súgója"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/sugo.svg")));
    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(false);
    Browser->setSearchPaths({QStringLiteral(":/help")});
    Browser->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Browser);
    resize(760, 560);
}
