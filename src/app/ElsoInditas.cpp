#include "app/ElsoInditas.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmElsoInditas::TFrmElsoInditas(const QString& database, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmElsoInditas"));
    setWindowTitle(QStringLiteral("Tamorin – első indítás"));
    LblSzoveg = new QLabel(QStringLiteral("A programnak még nincs adatbázisa. Létrehozzam itt?\n\n%1\n\n"
                                          "A bemutató adatbázisban egy minta cég (Minta Kft.) és egy pénztáros van:\n"
                                          "felhasználó neve \"demo\", kódja \"demo\".\n"
                                          "Az üres adatbázishoz a program végigvezet egy új cég beállításán:\n"
                                          "az első felhasználó, a cég, a pénztár és a bizonylattömbök.\n"
                                          "Másik, meglévő adatbázist a data.ini fájl adhat meg (lásd: man tamorin).")
                               .arg(QDir::toNativeSeparators(database)),
                           this);
    LblSzoveg->setTextInteractionFlags(Qt::TextSelectableByMouse);

    BtnDemo = new QPushButton(QStringLiteral("&Bemutató adatbázis"), this);
    BtnUres = new QPushButton(QStringLiteral("Ü&res adatbázis"), this);
    BtnKilep = new QPushButton(QStringLiteral("&Kilépés"), this);
    BtnDemo->setObjectName(QStringLiteral("BtnDemo"));
    BtnUres->setObjectName(QStringLiteral("BtnUres"));
    BtnKilep->setObjectName(QStringLiteral("BtnKilep"));
    BtnDemo->setDefault(true);

    connect(BtnDemo, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Demo;
        accept();
    });
    connect(BtnUres, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Empty;
        accept();
    });
    connect(BtnKilep, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDemo);
    buttons->addWidget(BtnUres);
    buttons->addWidget(BtnKilep);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblSzoveg);
    layout->addLayout(buttons);
    setTabOrder(BtnDemo, BtnUres);
    setTabOrder(BtnUres, BtnKilep);
    BtnDemo->setFocus();
}
