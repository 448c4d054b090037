#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDM;

// The login: name, password and the company whose books the user keeps. Three rejected
// attempts, "Mégse", Escape or closing without a login end the program.
class TFrmBelepes final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBelepes(TDM* dm, QWidget* parent = nullptr);

    QLineEdit* EdtUserNev;
    QLineEdit* EdtUserKod;
    QComboBox* CmbCegValaszt;
    QPushButton* OkBtn;
    QToolButton* CancelBtn;
    std::uint8_t FailedAttempts = 0;

    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The field the keyboard starts in: the name, or the password when a name is offered.
    QWidget* firstField() const;
    void FormCreate();
    void FormClose();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TDM* dm_;
    bool openFailed_ = false;
};
