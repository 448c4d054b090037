#pragma once

#include "reports/ListaBeAllitParent.h"

// The VAT list ("Áfa lista"): the cash report's list without the required desk, ordered
// by date and number only, with a summary line under the list that names the VAT totals.
// Its action stays disabled: the VAT figures are not computed yet, so the line shows its
// fixed text.
class TFrmAfaLista final : public TFrmListaBeAllitParent {
    Q_OBJECT
public:
    explicit TFrmAfaLista(QWidget* parent = nullptr);
    QLabel* LblSzum;

protected:
    bool deskRequired() const override { return false; }
    QString orderLine() const override;
    void DtsLekerdezStateChange() override {}
};
