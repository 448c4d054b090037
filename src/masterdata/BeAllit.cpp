#include "masterdata/BeAllit.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Tables.h"
#include "dbaware/WindowPlacement.h"
#include "masterdata/Alap.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBeAllit::TFrmBeAllit(QWidget* parent) : QWidget(parent), TrnSet(DM->IBDatabase()), QrySet(DM->IBDatabase(), TrnSet)
{
    setWindowTitle(QStringLiteral("Rendszerbeállítások"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/beallitas.svg")));

    db::tables::prgSet().applyTo(QrySet);
    DtsSet = new dbaware::DataSource(&QrySet, false, this);

    auto* body = new QWidget(this);
    form_ = new QFormLayout(body);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The printer list is filled before the row is read (see QrySetBeforeOpen).
    form_->addRow(QStringLiteral("Pénztár bizonylatok alapértelmezett nyomtatója:"), new QWidget(body));
    JvDBSpinEdit1 = new dbaware::DbSpinEdit(DtsSet, "DEF_PLD", 0, 10, false, body);
    // Below 1 the box is empty: no count chosen, which prints the default two copies.
    JvDBSpinEdit1->setSpecialValueText(QStringLiteral(" "));
    JvDBSpinEdit1->setMaximumWidth(80);
    wwCheckBox1 =
        new dbaware::DbCheckBox(DtsSet, "BIZ_PREVIEW", QStringLiteral("Bizonylatok azonali nyomtatása"), body);
    wwCheckBox2 = new dbaware::DbCheckBox(DtsSet, "NEGATIV",
                                          QStringLiteral("Negatív pénztáregyenleg figyelmen kívül hagyása"), body);
    form_->addRow(QStringLiteral("Nyomtatási példányszám:"), JvDBSpinEdit1);
    form_->addRow(QString(), wwCheckBox1);
    form_->addRow(QString(), wwCheckBox2);

    auto* panel = new QWidget(this);
    auto makeButton = [&](const QString& text) {
        auto* b = new QPushButton(text, panel);
        b->setAutoDefault(true);
        return b;
    };
    BtnEdit = makeButton(QStringLiteral("F4 Szerkeszt"));
    BtnOk = makeButton(QStringLiteral("Rendben"));
    BtnMegsem = makeButton(QStringLiteral("Mégsem"));
    BtnKilep = makeButton(QStringLiteral("F11 Kilép"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(6, 4, 6, 4);
    for (QPushButton* b : {BtnEdit, BtnOk, BtnMegsem, BtnKilep}) buttons->addWidget(b);
    buttons->addStretch();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(body);
    root->addStretch(1);
    root->addWidget(panel);

    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnMegsem, &QPushButton::clicked, this, [this] { BtnMegsemClick(); });
    connect(BtnKilep, &QPushButton::clicked, this, [this] { BtnKilepClick(); });
    connect(DtsSet, &dbaware::DataSource::stateChanged, this, [this] { DtsSetStateChange(); });

    QrySet.beforeOpen = [this](db::DataSet&) { QrySetBeforeOpen(); };
    QrySet.beforePost = [](db::DataSet& ds) {
        if (ds.asInt("DEF_PLD") == qint64(0)) ds.setValue("DEF_PLD", db::Value{});
    };
    QrySet.afterPost = [this](db::DataSet& ds) { QrySetAfterPost(ds); };

    FormCreate();
    resize(560, 220);
}

TFrmBeAllit::~TFrmBeAllit() = default;

void TFrmBeAllit::FormCreate()
{
    TFrmAlap::guarded([this] { QrySet.open(); });
    DtsSetStateChange();
}

void TFrmBeAllit::QrySetBeforeOpen()
{
    // The system's printers in its own order; the stored value is the position from 1.
    std::vector<dbaware::DbMappedCombo::Item> items;
    const common::PrinterList list = common::printers();
    for (int i = 0; i < list.names.size(); ++i) items.push_back({list.names[i], qint64(i + 1)});
    auto* combo = new dbaware::DbMappedCombo(DtsSet, "DEF_PRINTER", std::move(items), form_->parentWidget());
    QWidget* old = CmbPrinter ? static_cast<QWidget*>(CmbPrinter) : form_->itemAt(0, QFormLayout::FieldRole)->widget();
    form_->replaceWidget(old, combo);
    delete old;
    CmbPrinter = combo;
    setTabOrder(CmbPrinter, JvDBSpinEdit1);
}

void TFrmBeAllit::DtsSetStateChange()
{
    const bool editing = QrySet.isEditing();
    BtnEdit->setEnabled(!editing);
    BtnOk->setEnabled(editing);
    BtnMegsem->setEnabled(editing);
    BtnKilep->setEnabled(true);
}

void TFrmBeAllit::BtnEditClick()
{
    // There are no new settings rows here: an empty table leaves nothing to edit.
    if (!QrySet.isActive() || QrySet.isEmpty()) return;
    TFrmAlap::guarded([this] { QrySet.edit(); });
    if (QrySet.isEditing()) CmbPrinter->setFocus();
}

void TFrmBeAllit::BtnOkClick()
{
    TFrmAlap::guarded([this] { QrySet.post(); });
}
void TFrmBeAllit::BtnMegsemClick()
{
    TFrmAlap::guarded([this] { QrySet.cancel(); });
}

void TFrmBeAllit::BtnKilepClick() { dbaware::closeWindow(this); }

void TFrmBeAllit::QrySetAfterPost(db::DataSet& ds)
{
    TFrmAlap::saveStep(ds);
    // The data module reads the saved row the way it does after the login.
    DM->QryPrgSet.close();
    DM->QryPrgSet.open();
    DM->readPrintSettings();
    DM->IgnoreNegativ = DM->QryPrgSet.asInt("NEGATIV") == 1;
}

void TFrmBeAllit::keyPressEvent(QKeyEvent* e)
{
    QPushButton* b = e->key() == Qt::Key_F4 ? BtnEdit : e->key() == Qt::Key_F11 ? BtnKilep : nullptr;
    if (b && b->isEnabled()) {
        b->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmBeAllit::closeEvent(QCloseEvent* e)
{
    // Settings not saved with "Rendben" are dropped without a question.
    if (QrySet.isEditing()) TFrmAlap::guarded([this] { QrySet.cancel(); });
    try {
        if (TrnSet.isActive()) TrnSet.commit();
    } catch (const db::Error&) {
    }
    e->accept();
}
