#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// Asks the reason a voucher is voided: one line of up to 200 characters, required.
// Enter takes it (an empty or too long reason is refused in a message and the cursor
// stays in the field), Esc cancels.
class TFrmRontasOka final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRontasOka(const QString& number, QWidget* parent = nullptr);

    // The reason given, trimmed; empty when the user cancelled.
    static std::optional<QString> ask(const QString& number, QWidget* parent);

    void accept() override;

private:
    QLineEdit* EdtOk;
};
