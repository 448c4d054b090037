#include "masterdata/BankSzla.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"

namespace {
// What the masked box holds once its unfilled places are dropped: an account of two
// blocks keeps no dash of the missing third, an untouched box is empty.
QString accountNumber(const QString& masked)
{
    QString s = masked.trimmed();
    while (s.endsWith(u'-')) s.chop(1);
    for (QChar c : s)
        if (c.isDigit()) return s;
    return {};
}
}  // namespace

TFrmBankSzla::TFrmBankSzla(QWidget* parent)
    : TFrmAlap(parent), TrnBank(DM->IBDatabase()), QryBank(DM->IBDatabase(), TrnBank)
{
    setWindowTitle(QStringLiteral("Bankszámlák"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/bank.svg")));
    registerTransaction(&TrnBank);

    auto& hooks = declareTable(QryBank, db::tables::bank());

    setMainDataSet(&QryBank, {{"NEV", "Bank név", 20}, {"BANKSZAMLA", "Bankszámla", 30}});
    EdtBankNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtBankSzla = new dbaware::DbEdit(DtsMain, "BANKSZAMLA", Panel2);
    // Two blocks of eight digits, optionally a third.
    EdtBankSzla->setInputMask(QStringLiteral("99999999-99999999-00000000;_"));
    addField("Bank név*", EdtBankNev);
    addField("Bankszámla *", EdtBankSzla);

    hooks.defaults = [this](db::DataSet&) { EdtBankNev->setFocus(); };
    QryBank.afterEdit = [this](db::DataSet&) { EdtBankNev->setFocus(); };
    hooks.checks = [this](db::DataSet& ds) {
        if (EdtBankNev->text().isEmpty()) {
            ShowMessage(QStringLiteral("Nem adott meg bank nevet"));
            EdtBankNev->setFocus();
            throw db::Abort();
        }
        const QString szla = accountNumber(EdtBankSzla->text());
        if (szla.isEmpty()) {
            ShowMessage(QStringLiteral("Nem adott meg bankszámla számot!"));
            EdtBankSzla->setFocus();
            throw db::Abort();
        }
        ds.setValue("BANKSZAMLA", szla);
    };

    FormCreate();
}
