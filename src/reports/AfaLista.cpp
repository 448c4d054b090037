#include "reports/AfaLista.h"

#include "reports/CashReportData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

TFrmAfaLista::TFrmAfaLista(QWidget* parent) : TFrmListaBeAllitParent(parent)
{
    setWindowTitle(QStringLiteral("Áfa lista"));
    StatusBar1->showMessage(QStringLiteral("Tamorin pénztárprogram – Áfa lista"));
    BtnNapi->hide();
    LblSzum = new QLabel(
        QStringLiteral("Bevétel: 0.- Kiadás: 0.- Befolyt áfa: 0.- Kiadott áfa: 0.- Fizetendő áfa: 0.-"), bottomPanel_);
    QFont f = LblSzum->font();
    f.setBold(true);
    LblSzum->setFont(f);
    auto* l = new QHBoxLayout(bottomPanel_);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(LblSzum);
    bottomPanel_->show();
    BtnNyomtat->setEnabled(true);
}

QString TFrmAfaLista::orderLine() const { return reports::kVatListOrder; }
