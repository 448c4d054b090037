#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The first start of an installed program that has no database yet (no data.ini and no
// file in the user's data folder): asks whether to create the demo database or an empty
// one there, or to quit. Keyboard first: the demo button has the focus, Tab moves between
// the buttons, Enter presses the focused one, Alt+B / Alt+R / Alt+K press theirs and
// Escape quits.
class TFrmElsoInditas final : public QDialog {
    Q_OBJECT
public:
    enum class Choice { None, Empty, Demo };

    explicit TFrmElsoInditas(const QString& database, QWidget* parent = nullptr);
    Choice choice() const { return choice_; }

    QLabel* LblSzoveg;
    QPushButton* BtnDemo;
    QPushButton* BtnUres;
    QPushButton* BtnKilep;

private:
    Choice choice_ = Choice::None;
};
