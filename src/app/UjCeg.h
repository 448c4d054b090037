#pragma once

#include "setup/OfficeSetup.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// "Új cég beállítása": a new office set up from nothing, page by page, by keyboard. Enter
// moves to the next field and, on "Tovább", to the next page; Esc goes back a page, and on
// the first page asks whether to give up. Every page is checked before it is left, and
// nothing is written until the last page's "Létrehozás": then the whole office in one
// unit of work, so that an Esc or a cut power midway leaves the database as it was.
class TFrmUjCeg final : public QDialog {
    Q_OBJECT
public:
    // `write` stores the setup (setup::writeOfficeSetup on the program's connection) and
    // throws db::Error when it cannot; `currencies` are the codes the desk may take.
    TFrmUjCeg(std::function<setup::SetupResult(const setup::OfficeSetup&)> write, QStringList currencies,
              QWidget* parent = nullptr);

    // What was typed so far.
    setup::OfficeSetup value() const;
    // What was written, after a successful "Létrehozás".
    const setup::SetupResult& created() const { return result_; }
    int page() const;

    void reject() override;

    QLabel* LblLepes;
    QLabel* LblMagyarazat;
    QStackedWidget* Lapok;
    QPushButton* BtnVissza;
    QPushButton* BtnTovabb;
    QPushButton* BtnMegse;

    QLineEdit* EdtLogin;
    QLineEdit* EdtNev;
    QLineEdit* EdtJelszo1;
    QLineEdit* EdtJelszo2;

    QLineEdit* EdtCegNev;
    QLineEdit* EdtIrsz;
    QLineEdit* EdtVaros;
    QLineEdit* EdtUtca;
    QLineEdit* EdtAdoszam;
    QLineEdit* EdtCegjegyzek;
    QLineEdit* EdtBankszamla;
    QCheckBox* ChkSzigoru;

    QLineEdit* EdtPenztarNev;
    QComboBox* CmbDeviza;
    QLineEdit* EdtFokonyv;
    QDateEdit* EdtNyitasNap;
    QLineEdit* EdtNyito;
    QLineEdit* EdtMaxKeszlet;

    QLineEdit* EdtBevElotag;
    QLineEdit* EdtKiadElotag;
    QSpinBox* EdtEv;

    QLabel* LblOsszegzes;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(int page);
    void next();
    bool pageAccepted(int page);
    void fillSummary();
    bool askGiveUp();

    std::function<setup::SetupResult(const setup::OfficeSetup&)> write_;
    setup::SetupResult result_;
    bool yearTouched_ = false;

    QMap<QString, QWidget*> fields_;
};
