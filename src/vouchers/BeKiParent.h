#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/DbControls.h"
#include "dbaware/DbGrid.h"
#include "vouchers/VoucherStore.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QTabWidget;

// The cash voucher window: page 1 chooses the cash desk and one of its pads of the
// window's direction, page 2 records the vouchers of that pad, header and item lines.
// Opened as TFrmBeveteli (income) or TFrmKiadasi (expense).
class TFrmBeKiParent : public QWidget {
    Q_OBJECT
public:
    ~TFrmBeKiParent() override;

    int Irany = 1;
    int BizonylatId = 0;
    QString SortField;
    bool SortDesc = false;

    db::Transaction TrnPenztar, TrnBizonylatTomb, TrnBizonylat, TrnTetel, TrnLookup;
    db::DataSet QryPenztar, QryBizonylatTomb, QryBizonylat, QryBizonylatTetel;
    db::DataSet QryPartner, QryJogcim, QryAfa;
    dbaware::DataSource* DtsMain;
    dbaware::DataSource* DtsBizonylatTetel;

    QTabWidget* PageControl1;
    QComboBox* CmbPenztar;
    QComboBox* CmbTomb;
    QPushButton* BtnBizTombValaszt;

    QWidget* Panel2;
    dbaware::DbEdit* EdtBizonylatszam;
    dbaware::DbLookupCombo* CmbPartner;
    QPushButton* BtnUjPartner;
    dbaware::DbDateEdit* DtpDatum;
    dbaware::DbCalcEdit* EdtSzumBrutto;

    dbaware::DbTextCombo* CmbJogcim;
    dbaware::DbEdit* EdtSzamlaszam;
    dbaware::DbEdit* EdtFokonyviSzam;
    dbaware::DbCalcEdit* EdtBrutto;
    dbaware::DbLookupCombo* CmbAfa;
    dbaware::DbEdit* EdtKtgHely;
    dbaware::DbCalcEdit* EdtAfa;
    dbaware::DbCalcEdit* EdtNetto;
    QPushButton* BtnUjTetel;
    QPushButton* BtnTetelEdit;
    QPushButton* BtnOkTetel;
    QPushButton* BtnCancelTetel;
    QPushButton* BtnDelTetel;
    dbaware::DbGrid* wwDBGrid1;

    QPushButton* BtnUj;
    QPushButton* BtnEdit;
    QPushButton* BtnDelete;
    QPushButton* BtnOk;
    QPushButton* BtnMegsem;
    QPushButton* BtnNyomtat;
    QPushButton* BtnKilep;

    // Shows the voucher BizonylatId (set by the voucher search, with Irany).
    void SetBizonylat();
    // The INI file that remembers the last desk and pad per company.
    static QString iniFileName();

    void BtnBizTombValasztClick();
    void BtnUjClick();
    void BtnEditClick();
    void BtnOkClick();
    void BtnMegsemClick();
    void BtnKilepClick();
    // Deletes the shown voucher after the question; the later vouchers of its pad move
    // down one number and the list of changed numbers is shown for printing.
    void BtnDeleteClick();
    // Shows the number-change list of a deletion (its rows and the occasion line).
    static std::function<void(const vouchers::Deletion&, const QString&)> previewNumberChanges;
    void BtnUjTetelClick();
    void BtnTetelEditClick();
    void BtnOkTetelClick();
    void BtnCancelTetelClick();
    void BtnDelTetelClick();
    // "F9 Nyomtatás": saves what is pending, then prints the voucher as the settings say.
    void BtnNyomtatClick();
    void FormActivate();

protected:
    // The descendants set the direction and then run the common creation steps.
    explicit TFrmBeKiParent(int irany, QWidget* parent = nullptr);
    void FormCreate();

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage1();
    void buildPage2();
    void wireHeader();
    void wireItems();

    void loadPads();
    void padChosenChanged();
    void DtsMainStateChange();
    void DtsMainDataChange();
    void DtsBizonylatTetelStateChange();
    void applyClosedRule();
    void updateDeleteButton();
    void CheckNotClosed();
    void FillFromJogcim();
    void SplitBrutto();
    void afterItemsSaved();
    void negativeCashCheck();
    void wwDBGrid1TitleButtonClick(const QString& field);
    bool FormKeyDown(int key);
    // Saves the header (post); a refusal stays silent, a failure is shown and the row is
    // put back into editing so the user can try again. True when saved.
    bool postHeader();
    // Lays page 2 out and hides page 1.
    void showPage2();
    QWidget* frame();
    QString directionCaption() const;
    std::optional<QDate> maxDatum_;
    bool maxDatumLoaded_ = false;
    bool splitting_ = false;
    bool reEditingLine_ = false;  // a refused line goes back into editing without the checks
    bool activated_ = false;
    bool closedShown_ = false;
    QString itemsVoucher_;  // the key of the voucher the item list was loaded for
};
