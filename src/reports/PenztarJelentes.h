#pragma once

#include "reports/ListaBeAllitParent.h"

// The cash report window ("Pénztár Jelentés").
class TFrmPenztarJelentes final : public TFrmListaBeAllitParent {
    Q_OBJECT
public:
    explicit TFrmPenztarJelentes(QWidget* parent = nullptr);
};
