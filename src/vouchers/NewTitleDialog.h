#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// Asks before a title the company does not have yet is recorded from an item line: the
// title is named, and its ledger account is required, so that no line reaches the
// ledger export without one. Enter takes the account (an empty or unusable one is
// refused in a message and the cursor stays in the field), Esc cancels.
class NewTitleDialog final : public QDialog {
    Q_OBJECT
public:
    NewTitleDialog(const QString& title, const QString& account, QWidget* parent = nullptr);

    // The account given, trimmed; empty when the user cancelled. `account` is offered
    // in the field (the one the line holds).
    static std::optional<QString> ask(const QString& title, const QString& account, QWidget* parent);

    void accept() override;

    QLineEdit* EdtFokonyv;
};
