#pragma once

#include "cashcount/CashCount.h"

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Pénztárellenőrzés": a desk (or all desks of the company) counted by denomination.
// The count is blind: the book balance appears only after "Számolás lezárása", and from
// then on the pieces can no longer be changed. Then the difference, the cashier's
// statement and the saving; a saved count is never changed. A difference can be booked
// at once by a voucher on a pad and title the user picks; the minutes print through the
// preview.
class TFrmPenztarellenorzes final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPenztarellenorzes(QWidget* parent = nullptr);
    ~TFrmPenztarellenorzes() override;

    QComboBox* CmbPenztar;
    QLineEdit* EdtEllenorzo;
    QLineEdit* EdtTanu;
    QGroupBox* GrpCimletek;
    std::vector<QLineEdit*> EdtDarab;  // one per denomination, largest first
    std::vector<QLabel*> LblErtek;
    QLabel* LblSzamolt;
    QPushButton* BtnLezar;
    QLabel* LblKonyv;
    QLabel* LblElteres;
    QPlainTextEdit* EdtNyilatkozat;
    QPushButton* BtnMentes;
    QPushButton* BtnNyomtat;
    QGroupBox* GrpBizonylat;
    QComboBox* CmbTomb;
    QComboBox* CmbJogcim;
    QPushButton* BtnBizonylat;
    QPushButton* BtnKilep;

    void CmbPenztarChange();
    void BtnLezarClick();
    void BtnMentesClick();
    void BtnNyomtatClick();
    void BtnBizonylatClick();

    // The saved count's ID, 0 before saving.
    qint64 countId() const { return count_.id; }

protected:
    // A count closed but not saved would be lost: asked first, default "Nem".
    void closeEvent(QCloseEvent* e) override;

private:
    std::optional<qint64> chosenDesk() const;
    void buildGrid();
    void recount();

    cashcount::Count count_;
    std::vector<cashcount::Denomination> rows_;
    QGridLayout* grid_ = nullptr;
    bool closed_ = false;
};
