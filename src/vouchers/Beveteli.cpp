#include "vouchers/Beveteli.h"

TFrmBeveteli::TFrmBeveteli(QWidget* parent) : TFrmBeKiParent(1, parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/bevetel.svg")));
    FormCreate();
}
