#pragma once

#include "vouchers/BeKiParent.h"

// Income vouchers: "Bevételi pénztárbizonylat".
class TFrmBeveteli final : public TFrmBeKiParent {
    Q_OBJECT
public:
    explicit TFrmBeveteli(QWidget* parent = nullptr);
};
