#pragma once

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "reports/ZarasData.h"

#include <QDate>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace reports {
class DatePicker;
}

// The cash closing ("Pénztár zárás"): asks for the closing date, confirms, closes every
// open voucher of the company up to that date through PROC_ZARAS, shows when the last
// closing ran, and prints the closing log from the rows the procedure returned. After a
// run it shows what the closing did: the period, the vouchers closed per pad with their
// income and expense, and each desk's balance at the end of the closing day.
class TFrmZaras final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmZaras(QWidget* parent = nullptr);
    ~TFrmZaras() override;

    QLabel* Label1;
    QLabel* Label2;
    reports::DatePicker* EdtZarasDatum;
    QLabel* LblUtolsoZaras;
    QLabel* LblLezarva;  // the day the books are closed up to
    QPushButton* BtnZaras;
    QPushButton* BtnNyomtat;
    QPushButton* BtnExit;
    // The summary of the last run, hidden until there is one.
    QGroupBox* GrpOsszesito;
    QLabel* LblIdoszak;
    QTableWidget* GrdTombok;  // pad, closed, income, expense, currency; then the totals
    QLabel* LblEgyenleg;
    QTableWidget* GrdPenztarak;  // desk, balance, currency
    reports::ZarasSummary Osszesito;

    db::Transaction TrnUtolso;
    // The closing runs on a connection of its own, on a thread of its own, so that the
    // window stays painted and "Mégse" can stop it; the program's connection stays
    // with the windows meanwhile.
    db::Attachment ZarasAtt;
    db::DataSet QryUtolso;
    std::vector<reports::ZarasRow> ZarasSorok;  // the log of the closing just run

    void FormActivate();
    void BtnZarasClick();
    void BtnNyomtatClick();
    void BtnExitClick();
    // Refreshes "Utolsó zárás:" and "Lezárva:".
    void UtolsoZaras();
    // Fills and shows the summary from Osszesito.
    void ShowOsszesito();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QDate zarasDatum_;  // the date of the closing whose log is held
    bool activationConnected_ = false;
    bool focusPlaced_ = false;  // the date field has had the focus once
    bool strict_ = false;       // the company keeps strict accountability (read at the run)
};
