#include "masterdata/Varos.h"

#include "app/DataModule.h"
#include "db/Tables.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TFrmVaros::TFrmVaros(QWidget* parent)
    : TFrmAlap(parent),
      TrnVaros(DM->IBDatabase()),
      TrnOrszag(DM->IBDatabase()),
      QryVaros(DM->IBDatabase(), TrnVaros),
      QryOrszag(DM->IBDatabase(), TrnOrszag)
{
    setWindowTitle(QStringLiteral("Város"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varos.svg")));
    registerTransaction(&TrnVaros);
    registerTransaction(&TrnOrszag);

    // The search adds its conditions by name ("irsz", "nev"); a title click sets the order.
    declareTable(QryVaros, db::tables::varos());
    QryVaros.setSql({"select * from VAROS", "where elo = 1"});
    QryOrszag.setSql({"select * from ORSZAG", "where elo = 1"});

    setMainDataSet(&QryVaros, {{"IRSZ", "Irányítószám", 10}, {"NEV", "Város", 60}});
    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtIrsz = new dbaware::DbEdit(DtsMain, "IRSZ", Panel2);
    // Up to ten digits and nothing else.
    EdtIrsz->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), EdtIrsz));
    EdtIrsz->setMaximumWidth(110);
    CmbOrszag = new dbaware::DbLookupCombo(DtsMain, "ORSZAG_ID", &QryOrszag, "ID",
                                           {{"NEV", 100, "Ország"}, {"CODE", 2, "Kód"}}, Panel2);
    addField("Város:", EdtNev);
    addField("Irányítószám", EdtIrsz);
    addField("Ország", CmbOrszag);

    auto* group = new QGroupBox(QStringLiteral("Keresés"), Panel2);
    EdtIrszKeres = new QLineEdit(QStringLiteral("0"), group);
    EdtIrszKeres->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), EdtIrszKeres));
    EdtIrszKeres->setMaximumWidth(110);
    EdtVerosKeres = new QLineEdit(group);
    BtnKeres = new QPushButton(QStringLiteral("Keres"), group);
    BtnKeres->setAutoDefault(true);
    // The search stays out of the way of typing a city.
    for (QWidget* w :
         {static_cast<QWidget*>(EdtIrszKeres), static_cast<QWidget*>(EdtVerosKeres), static_cast<QWidget*>(BtnKeres)})
        w->setFocusPolicy(Qt::ClickFocus);
    auto* gl = new QFormLayout(group);
    gl->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gl->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    gl->addRow(QStringLiteral("IRSZ:"), EdtIrszKeres);
    gl->addRow(QStringLiteral("Város"), EdtVerosKeres);
    gl->addRow(QString(), BtnKeres);
    Panel2Form->addRow(group);

    connect(BtnKeres, &QPushButton::clicked, this, [this] { BtnKeresClick(); });
    EdtIrszKeres->installEventFilter(this);

    QryVaros.beforeInsert = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryVaros.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };

    FormCreate();
}

void TFrmVaros::FormCreate()
{
    TFrmAlap::FormCreate();
    guarded([this] { QryOrszag.open(); });
}

void TFrmVaros::FormActivate()
{
    guarded([this] {
        QryOrszag.close();
        QryOrszag.open();
    });
}

void TFrmVaros::EdtIrszKeresExit()
{
    if (EdtIrszKeres->text().isEmpty()) EdtIrszKeres->setText(QStringLiteral("0"));
}

void TFrmVaros::BtnKeresClick()
{
    // Reading the list again would drop a city being typed.
    if (QryVaros.isEditing()) return;
    EdtIrszKeresExit();
    const qint64 irsz = EdtIrszKeres->text().toLongLong();
    const QString nev = EdtVerosKeres->text();
    guarded([&] {
        QryVaros.close();
        db::Query& q = QryVaros.query();
        if (irsz != 0)
            q.setCondition(QStringLiteral("irsz"), QStringLiteral("and IRSZ = :IRSZ"),
                           {{QStringLiteral("IRSZ"), irsz}});
        else
            q.removeCondition(QStringLiteral("irsz"));
        if (!nev.isEmpty())
            q.setCondition(QStringLiteral("nev"), QStringLiteral("and NEV starting with :VAROS"),
                           {{QStringLiteral("VAROS"), nev}});
        else
            q.removeCondition(QStringLiteral("nev"));
        QryVaros.open();
    });
}

bool TFrmVaros::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtIrszKeres && event->type() == QEvent::FocusOut) EdtIrszKeresExit();
    return TFrmAlap::eventFilter(watched, event);
}
