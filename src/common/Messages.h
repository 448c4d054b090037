#pragma once

#include <QString>

namespace common {

// Every text the program shows to the user goes through one sink. The windows install
// the dialog sink; the command line prints; tests record the texts and script the
// answers, so no test ever waits in a modal loop.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showWarning(const QString& text) = 0;  // warning symbol, "OK"
    virtual void showInfo(const QString& text) = 0;     // information symbol, "OK"
    virtual void showMessage(const QString& text) = 0;  // plain box: validation texts
    virtual void showError(const QString& text) = 0;    // the application's error box
    virtual bool askYesNo(const QString& line1, const QString& line2, const QString& line3, bool defaultYes) = 0;
};

// The installed sink; by default one that writes to standard error and answers "No".
MessageSink& messageSink();
// Installs a sink (not owned); nullptr restores the default.
void setMessageSink(MessageSink* sink);

// A sink that writes every text to standard error, for the command line.
class ConsoleMessageSink final : public MessageSink {
public:
    void showWarning(const QString& text) override;
    void showInfo(const QString& text) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool askYesNo(const QString& line1, const QString& line2, const QString& line3, bool defaultYes) override;
};

}  // namespace common

// The program's traditional names for the message calls.
void ShowWarning(const QString& text);
void ShowInfo(const QString& text);
void ShowMessage(const QString& text);
void ShowError(const QString& text);
bool AskYesNo(const QString& line1, const QString& line2, const QString& line3, bool defaultYes);
