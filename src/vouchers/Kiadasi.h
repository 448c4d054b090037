#pragma once

#include "vouchers/BeKiParent.h"

// Expense vouchers: "Kiadási pénztárbizonylat".
class TFrmKiadasi final : public TFrmBeKiParent {
    Q_OBJECT
public:
    explicit TFrmKiadasi(QWidget* parent = nullptr);
};
