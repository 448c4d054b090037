#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;

// "Pénzkészlet-túllépések": a desk and a date range → the days whose closing balance
// exceeded the desk's "Max. záró pénzkészlet", through the preview (print, PDF,
// spreadsheet).
class TFrmPenzkeszletTullepes final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPenzkeszletTullepes(QWidget* parent = nullptr);
    QComboBox* CmbPenztar;
    QDateEdit* DtpTol;
    QDateEdit* DtpIg;
    QPushButton* BtnNyomtat;
    QPushButton* BtnKilep;
    void BtnNyomtatClick();
};

// "Készpénzkorlát-figyelés": a month → the partners whose cash vouchers in one direction
// exceeded the company's cash-payment limit, with their vouchers, through the preview.
class TFrmKeszpenzKorlat final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmKeszpenzKorlat(QWidget* parent = nullptr);
    QDateEdit* DtpHonap;
    QPushButton* BtnNyomtat;
    QPushButton* BtnKilep;
    void BtnNyomtatClick();
};
