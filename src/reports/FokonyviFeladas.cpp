/*
 * Builds the general-ledger export window by reusing the voucher search form, hiding its open
 * button and showing its send button.
 */
#include "reports/FokonyviFeladas.h"

#include <QPushButton>

TFrmFokonyviFeladas::TFrmFokonyviFeladas(QWidget* parent) : TFrmBizonylatKeres(parent)
{
    setWindowTitle(QStringLiteral("Főkönyvi feladás"));
    BtnMegnyit->hide();
    BtnFelad->show();
}
