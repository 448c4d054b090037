#pragma once

#include "common/Messages.h"

class QWidget;

// The window a box or a preview answers to: the active one, or, right after a dialog
// closed and before the desktop has handed the keyboard back, the program's main window.
QWidget* askingWindow();

// The dialogs behind the message calls (ShowWarning, ShowInfo, AskYesNo, the plain
// message box and the error box of common/Messages.h). main() installs it; tests keep a
// recording sink instead.
class DialogMessageSink final : public common::MessageSink {
public:
    void showWarning(const QString& text) override;
    void showInfo(const QString& text) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool askYesNo(const QString& line1, const QString& line2, const QString& line3, bool defaultYes) override;
};
