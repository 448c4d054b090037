#include "vouchers/Kiadasi.h"

TFrmKiadasi::TFrmKiadasi(QWidget* parent) : TFrmBeKiParent(-1, parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/kiadas.svg")));
    FormCreate();
}
