#include "masterdata/Ceg.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Tables.h"
#include "setup/Identifiers.h"

namespace {
// A masked box left empty still holds its dashes: only digits make a tax number.
bool hasDigit(const QString& s)
{
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}
}  // namespace

TFrmCeg::TFrmCeg(QWidget* parent)
    : TFrmAlap(parent),
      TrnCeg(DM->IBDatabase()),
      TrnVaros(DM->IBDatabase()),
      QryCeg(DM->IBDatabase(), TrnCeg),
      QryVaros(DM->IBDatabase(), TrnVaros)
{
    setWindowTitle(QStringLiteral("Cégadatok"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ceg.svg")));
    registerTransaction(&TrnCeg);
    registerTransaction(&TrnVaros);

    auto& hooks = declareTable(QryCeg, db::tables::ceg());
    QryCeg.setSql(
        {"select c.*, (select nev from varos v where v.id = c.varos_id ) as nevvaros from CEG c", "where elo = 1"});
    // The city's name is read back with the row.
    QryCeg.updateSql().refreshSql = {
        "select c.*, (select nev from varos v where v.id = c.varos_id ) as nevvaros from CEG c", "where ID = :ID"};

    QryVaros.setSql(
        {"select v.*,", "(IRSZ || ' ' || NEV ) as calcvaros", " from VAROS v", "where elo = 1", "order by irsz"});

    setMainDataSet(
        &QryCeg, {{"NEV", "Cég név", 60}, {"NEVVAROS", "Város", 60}, {"UTCA", "Utca", 60}, {"ADOSZAM", "Adószám", 30}});
    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    CmbVaros = new dbaware::DbLookupCombo(DtsMain, "VAROS_ID", &QryVaros, "ID", {{"CALCVAROS", 70, ""}}, Panel2);
    EdtCim = new dbaware::DbEdit(DtsMain, "UTCA", Panel2);
    EdtAdoszam = new dbaware::DbEdit(DtsMain, "ADOSZAM", Panel2);
    EdtAdoszam->setInputMask(QStringLiteral("99999999-9-99;_"));
    wwCheckBox1 = new dbaware::DbCheckBox(DtsMain, "USELAST", QStringLiteral("Utolsó tömb használata"), Panel2);
    EdtCegjegyzek = new dbaware::DbEdit(DtsMain, "CEGJEGYZEKSZAM", Panel2);
    addField("Cég név*", EdtNev);
    addField("Város*", CmbVaros);
    addField("Cím*", EdtCim);
    addField("Adószám*", EdtAdoszam);
    addField("Cégjegyzékszám", EdtCegjegyzek);
    addField(QString(), wwCheckBox1);
    ChkSzigoru = new dbaware::DbCheckBox(DtsMain, "SZIGORU_SZAMADAS", QStringLiteral("Szigorú számadás"), Panel2);
    addField(QString(), ChkSzigoru);
    EdtKpKorlat = new dbaware::DbCalcEdit(DtsMain, "KP_FIZETESI_KORLAT", Panel2);
    EdtKpKorlat->setLimits(common::kNonNegativeAmount);
    addField("Készpénzfizetési korlát", EdtKpKorlat);
    CmbNegativ = new dbaware::DbMappedCombo(
        DtsMain, "NEGATIV_TILTAS", {{QStringLiteral("figyelmeztet"), qint64(0)}, {QStringLiteral("tilt"), qint64(1)}},
        Panel2);
    addField("Negatív pénztár", CmbNegativ);

    connect(CmbVaros, &QComboBox::activated, this, [this](int index) { CmbVarosCloseUp(index); });

    QryCeg.beforeInsert = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryCeg.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };
    hooks.defaults = [](db::DataSet& ds) {
        ds.setValue("USELAST", qint64(0));
        ds.setValue("SZIGORU_SZAMADAS", qint64(1));
        ds.setValue("NEGATIV_TILTAS", qint64(1));
        // The statutory limit on cash paid between businesses in a month; 0 switches
        // the check off.
        ds.setValue("KP_FIZETESI_KORLAT", common::Money::fromUnits(1500000));
    };
    hooks.checks = [this](db::DataSet& ds) {
        auto refuse = [](const QString& text, QWidget* control) {
            ShowMessage(text);
            control->setFocus();
            throw db::Abort();
        };
        if (ds.text("NEV").trimmed().isEmpty()) refuse(QStringLiteral("Nem adott meg cégnevet!"), EdtNev);
        if (db::isNull(ds.value("VAROS_ID"))) refuse(QStringLiteral("Kérem adjon meg várost!"), CmbVaros);
        if (ds.text("UTCA").trimmed().isEmpty()) refuse(QStringLiteral("Nem adott meg címet!"), EdtCim);
        if (!hasDigit(ds.text("ADOSZAM"))) refuse(QStringLiteral("Nem adott meg adószámot!"), EdtAdoszam);
        // Only a changed tax number is checked: companies kept before the check keep theirs.
        if (ds.state() == db::DataSet::State::Insert || ds.text("ADOSZAM") != db::displayText(ds.oldValue("ADOSZAM")))
            if (const QString t = setup::taxNumberProblem(ds.text("ADOSZAM")); !t.isEmpty()) refuse(t, EdtAdoszam);
        // Empty would read as the statutory limit while looking like "none": 0 says off.
        const auto korlat = ds.asMoney("KP_FIZETESI_KORLAT");
        if (!korlat || korlat->isNegative())
            refuse(QStringLiteral("Adja meg a készpénzfizetési korlátot (0: nincs korlát)!"), EdtKpKorlat);
        // Switching the books' rules of a company that already keeps books is asked once
        // more; refusing leaves the row in editing.
        const bool strict = db::toInt(ds.value("SZIGORU_SZAMADAS")).value_or(0) == 1;
        if (ds.state() == db::DataSet::State::Edit &&
            strict != (db::toInt(ds.oldValue("SZIGORU_SZAMADAS")).value_or(0) == 1) &&
            !AskYesNo(QString(),
                      strict ? QStringLiteral("Bekapcsolja a szigorú számadást? A bizonylatokat ezután nem lehet "
                                              "törölni, csak rontottnak jelölni vagy sztornózni.")
                             : QStringLiteral("Kikapcsolja a szigorú számadást? A bizonylatok ezután törölhetők, és a "
                                              "törlés a későbbi bizonylatokat átszámozza."),
                      QString(), false)) {
            ChkSzigoru->setFocus();
            throw db::Abort();
        }
    };
    hooks.saved = [](db::DataSet& ds) {
        // The current company's name and address are printed on the vouchers and its
        // pad rule steers voucher entry: both follow the saved row without a restart.
        if (ds.asInt("ID") != qint64(DM->CurrentCegId)) return;
        DM->UseLastTomb = static_cast<int>(ds.asInt("USELAST").value_or(0));
        DM->QryCeg.close();
        DM->QryCeg.open();
        DM->QryCeg.locate("ID", qint64(DM->CurrentCegId));
    };

    FormCreate();
}

void TFrmCeg::FormCreate()
{
    TFrmAlap::FormCreate();
    guarded([this] { QryVaros.open(); });
}

void TFrmCeg::FormActivate()
{
    guarded([this] {
        QryVaros.close();
        QryVaros.open();
    });
}

void TFrmCeg::CmbVarosCloseUp(int index)
{
    // The grid shows the chosen city before the row is read back from the database.
    if (!QryCeg.isEditing() || index < 0) return;
    const db::Value id = qint64(CmbVaros->itemData(index).toLongLong());
    const int key = QryVaros.fieldIndex("ID");
    const int nev = QryVaros.fieldIndex("NEV");
    for (int r = 0; r < QryVaros.recordCount(); ++r) {
        if (db::toInt(QryVaros.valueAt(r, key)) == db::toInt(id)) {
            QryCeg.setValue("NEVVAROS", QryVaros.valueAt(r, nev));
            return;
        }
    }
}
