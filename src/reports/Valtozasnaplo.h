#pragma once

#include "reports/ChangeLogData.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTableView;

namespace reports {
class DatePicker;
}

// "Változásnapló": who changed what in the books of the current company, one line per
// changed value with its old and new text, filtered by days, user, table and voucher
// number; printable through the preview. "Pecsételés" seals what is new at once instead
// of at the next start.
class TFrmValtozasnaplo final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmValtozasnaplo(QWidget* parent = nullptr);
    ~TFrmValtozasnaplo() override;

    reports::DatePicker* EdtDatumTol;
    reports::DatePicker* EdtDatumIg;
    QComboBox* CmbFelhasznalo;
    QComboBox* CmbTabla;
    QLineEdit* EdtBizonylatszam;
    QPushButton* BtnKeres;
    QPushButton* BtnNyomtat;
    QPushButton* BtnPecset;
    QPushButton* BtnKilep;
    QTableView* GrdNaplo;
    QStatusBar* StatusBar1;

    void BtnKeresClick();
    void BtnNyomtatClick();
    void BtnPecsetClick();
    void BtnKilepClick();

    const std::vector<reports::ChangeLine>& lines() const { return lines_; }

private:
    QString conditionText() const;

    QStandardItemModel* model_;
    std::vector<reports::ChangeLine> lines_;
    QString feltetel_;
};
