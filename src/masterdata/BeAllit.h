#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"
#include "dbaware/DataSource.h"
#include "dbaware/DbControls.h"

#include <QWidget>

class QFormLayout;
class QPushButton;

// "Rendszerbeállítások": the one settings row (voucher printer, copies, printing at
// once, the negative-cash warning). A window of its own with four buttons; a saved row
// takes effect in the data module at once, an unsaved one is dropped on closing.
class TFrmBeAllit final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBeAllit(QWidget* parent = nullptr);
    ~TFrmBeAllit() override;

    db::Transaction TrnSet;
    db::DataSet QrySet;
    dbaware::DataSource* DtsSet;

    dbaware::DbMappedCombo* CmbPrinter = nullptr;
    dbaware::DbSpinEdit* JvDBSpinEdit1;
    dbaware::DbCheckBox* wwCheckBox1;
    dbaware::DbCheckBox* wwCheckBox2;
    QPushButton* BtnEdit;
    QPushButton* BtnOk;
    QPushButton* BtnMegsem;
    QPushButton* BtnKilep;

    void BtnEditClick();
    void BtnOkClick();
    void BtnMegsemClick();
    void BtnKilepClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void DtsSetStateChange();
    void QrySetBeforeOpen();
    void QrySetAfterPost(db::DataSet& ds);

    QFormLayout* form_;
};
