#pragma once

#include "maintenance/VerzioInfo.h"

#include <QDialog>

class QLabel;
class QPushButton;

// "Névjegy": the product, version, copyright, comment and maker from the program file's
// version block. The texts are read once when the box is created and kept until it goes.
class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    // programFile: whose block to show; empty means the running program.
    explicit TAboutBox(QWidget* parent = nullptr, const QString& programFile = {});

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* Company;
    // Shown only in a build without the release key: such a program never updates itself,
    // and the user should know why.
    QLabel* UpdateState;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate(const QString& programFile);
    void FormShow();
    Finfo info_;
};
