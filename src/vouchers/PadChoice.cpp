#include "vouchers/PadChoice.h"

#include "masterdata/Alap.h"
#include "vouchers/VoucherModel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSettings>

namespace {
void fill(QComboBox* combo, const db::DataSet& rows, int current)
{
    combo->blockSignals(true);
    combo->clear();
    for (int r = 0; r < rows.recordCount(); ++r)
        combo->addItem(db::displayText(rows.valueAt(r, rows.fieldIndex("NEV"))));
    combo->setCurrentIndex(current);
    combo->blockSignals(false);
}
}  // namespace

PadChoice::PadChoice(db::Attachment& att, QComboBox* desks, QComboBox* pads, int irany, QObject* parent)
    : QObject(parent),
      CmbPenztar(desks),
      CmbTomb(pads),
      irany_(irany),
      TrnPenztar(att),
      TrnBizonylatTomb(att),
      QryPenztar(att, TrnPenztar),
      QryBizonylatTomb(att, TrnBizonylatTomb)
{
    vouchers::configurePads(QryBizonylatTomb);
    connect(CmbPenztar, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row != QryPenztar.recNo()) QryPenztar.moveTo(row);
        emit changed();
    });
    connect(CmbTomb, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row != QryBizonylatTomb.recNo()) QryBizonylatTomb.moveTo(row);
        emit changed();
    });
    connect(&QryPenztar, &db::DataSet::currentChanged, this, [this](int) { loadPads(); });
}

void PadChoice::open(qint64 cegId)
{
    vouchers::configureDesks(QryPenztar, cegId);
    QryPenztar.open();
    fill(CmbPenztar, QryPenztar, QryPenztar.recNo());
    loadPads();
}

void PadChoice::loadPads()
{
    TFrmAlap::guarded([this] { vouchers::selectPads(QryBizonylatTomb, QryPenztar.value("ID"), irany_); });
    fill(CmbTomb, QryBizonylatTomb, QryBizonylatTomb.isEmpty() ? -1 : 0);
    emit changed();
}

QString PadChoice::section(bool pad) const
{
    if (irany_ == 1) return pad ? QStringLiteral("BEVETELIT/") : QStringLiteral("BEVETELIP/");
    return pad ? QStringLiteral("KiadasiT/") : QStringLiteral("KiadasiP/");
}

void PadChoice::restore(const QString& iniFile, qint64 cegId)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    const QString key = QString::number(cegId);
    const int desk = ini.value(section(false) + key, 0).toInt();
    const int pad = ini.value(section(true) + key, 0).toInt();
    if (QFileInfo::exists(iniFile) && desk != 0 && QryPenztar.locate("ID", qint64(desk))) {
        CmbPenztar->setCurrentIndex(QryPenztar.recNo());
        if (pad != 0 && QryBizonylatTomb.locate("ID", qint64(pad))) CmbTomb->setCurrentIndex(QryBizonylatTomb.recNo());
    }
}

void PadChoice::remember(const QString& iniFile, qint64 cegId) const
{
    QSettings ini(iniFile, QSettings::IniFormat);
    const QString key = QString::number(cegId);
    ini.setValue(section(false) + key, QryPenztar.asInt("ID").value_or(0));
    ini.setValue(section(true) + key, QryBizonylatTomb.asInt("ID").value_or(0));
}

void PadChoice::choose(const db::Value& deskId, const db::Value& padId)
{
    if (QryPenztar.locate("ID", deskId)) {
        CmbPenztar->blockSignals(true);
        CmbPenztar->setCurrentIndex(QryPenztar.recNo());
        CmbPenztar->blockSignals(false);
        loadPads();
        if (QryBizonylatTomb.locate("ID", padId)) CmbTomb->setCurrentIndex(QryBizonylatTomb.recNo());
    } else {
        loadPads();
    }
}

bool PadChoice::hasPad() const { return !CmbTomb->currentText().isEmpty(); }

void PadChoice::commit() { db::commitAll({&TrnPenztar, &TrnBizonylatTomb}); }
