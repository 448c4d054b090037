/*
 * Gives the cash report window its title; everything else comes from TFrmListaBeAllitParent.
 */
#include "reports/PenztarJelentes.h"

TFrmPenztarJelentes::TFrmPenztarJelentes(QWidget* parent) : TFrmListaBeAllitParent(parent)
{
    setWindowTitle(QStringLiteral("Pénztár Jelentés"));
}
