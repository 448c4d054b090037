#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The yes/no question: three centred lines beside a question picture, "Igen" and "Nem".
// Answer is true only when "Igen" closed the dialog; the close box, Alt+F4 and Escape
// leave it false. The focus starts on the default button.
class TFrm_Kerdes final : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Kerdes(QWidget* parent = nullptr);

    void setLines(const QString& line1, const QString& line2, const QString& line3);

    bool Answer = false;
    bool DefaultYes = false;

    QLabel* Image1;
    QLabel* Lbl1;
    QLabel* Lbl2;
    QLabel* Lbl3;
    QPushButton* BtnIgen;
    QPushButton* BtnNem;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BtnIgenClick();
    void BtnNemClick();
};
