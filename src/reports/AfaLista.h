#pragma once

#include "reports/ListaBeAllitParent.h"
#include "reports/VatListData.h"

// The VAT list ("Áfa lista"): the cash report's list without the required desk, ordered
// by date and number only. Each run also reads the VAT of the listed vouchers' lines by
// direction and rate: the line under the list shows the income and expense, the VAT
// received, paid and payable, and "Nyomtatás" prints the VAT list by rate.
class TFrmAfaLista final : public TFrmListaBeAllitParent {
    Q_OBJECT
public:
    explicit TFrmAfaLista(QWidget* parent = nullptr);
    QLabel* LblSzum;
    // The last run's VAT figures.
    std::optional<reports::VatList> Afa;

    void BtnNyomtatClick() override;

protected:
    bool deskRequired() const override { return false; }
    QString orderLine() const override;
    void DtsLekerdezStateChange() override {}
    void afterRun(const reports::Selection& selection) override;
};
