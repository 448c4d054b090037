#pragma once

#include "db/DataSet.h"
#include "dbaware/DataSource.h"
#include "dbaware/DbControls.h"
#include "dbaware/DbGrid.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

// The widgets of the cash voucher window and their layout, as a form designer would
// hand them over: the window builds them once with setupUi() and keeps the behaviour.
// Page 1 chooses the cash desk and pad; page 2 holds the header panel (with the item
// panel inside it, so disabling the header disables the item entry), the item grid and
// the buttons.
struct BeKiParentUi {
    // The lists the lookups show, and the two data sources the fields are bound to.
    struct Sources {
        dbaware::DataSource* header;
        dbaware::DataSource* items;
        db::DataSet* itemRows;
        db::DataSet* partners;
        db::DataSet* titles;
        db::DataSet* rates;
    };
    void setupUi(QWidget* form, const Sources& s);
    // Page 2 alone, in a window (`frame`: the form or its MDI frame) at least 470 pixels
    // high and centred in its MDI area.
    void showPage2(QWidget* frame);

    QTabWidget* PageControl1 = nullptr;
    QComboBox* CmbPenztar = nullptr;
    QComboBox* CmbTomb = nullptr;
    QPushButton* BtnBizTombValaszt = nullptr;

    QWidget* Panel2 = nullptr;
    dbaware::DbEdit* EdtBizonylatszam = nullptr;
    dbaware::DbLookupCombo* CmbPartner = nullptr;
    QPushButton* BtnUjPartner = nullptr;
    dbaware::DbDateEdit* DtpDatum = nullptr;
    dbaware::DbCalcEdit* EdtSzumBrutto = nullptr;

    dbaware::DbTextCombo* CmbJogcim = nullptr;
    dbaware::DbEdit* EdtSzamlaszam = nullptr;
    dbaware::DbEdit* EdtFokonyviSzam = nullptr;
    dbaware::DbCalcEdit* EdtBrutto = nullptr;
    dbaware::DbLookupCombo* CmbAfa = nullptr;
    dbaware::DbEdit* EdtKtgHely = nullptr;
    dbaware::DbCalcEdit* EdtAfa = nullptr;
    dbaware::DbCalcEdit* EdtNetto = nullptr;
    QPushButton* BtnUjTetel = nullptr;
    QPushButton* BtnTetelEdit = nullptr;
    QPushButton* BtnOkTetel = nullptr;
    QPushButton* BtnCancelTetel = nullptr;
    QPushButton* BtnDelTetel = nullptr;
    dbaware::DbGrid* wwDBGrid1 = nullptr;
    // Strict accountability: void with its reason, the reversal links, the prints.
    QLabel* LblAllapot = nullptr;

    QPushButton* BtnUj = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnMegsem = nullptr;
    QPushButton* BtnNyomtat = nullptr;
    QPushButton* BtnKilep = nullptr;

private:
    void setupPage1();
    void setupPage2(const Sources& s);
};
