#pragma once

#include "reports/BizonylatKeres.h"

// The general-ledger export ("Főkönyvi feladás"): the voucher search with "Feladás"
// instead of "Megnyitás"; a double click on the list opens nothing here. "Feladás"
// writes the selection's item lines to the file the user names, then tells the file,
// the number of records and the amounts written.
class TFrmFokonyviFeladas final : public TFrmBizonylatKeres {
    Q_OBJECT
public:
    explicit TFrmFokonyviFeladas(QWidget* parent = nullptr);
    void GrdListaDblClick() override {}
};
