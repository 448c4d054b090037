#include "common/Messages.h"

#include <cstdio>

namespace common {

namespace {
ConsoleMessageSink g_console;
MessageSink* g_sink = nullptr;

void printLine(const char* kind, const QString& text)
{
    std::fprintf(stderr, "%s%s\n", kind, text.toLocal8Bit().constData());
    std::fflush(stderr);
}
}  // namespace

MessageSink& messageSink() { return g_sink ? *g_sink : g_console; }
void setMessageSink(MessageSink* sink) { g_sink = sink; }

void ConsoleMessageSink::showWarning(const QString& text) { printLine("Figyelmeztetés: ", text); }
void ConsoleMessageSink::showInfo(const QString& text) { printLine("", text); }
void ConsoleMessageSink::showMessage(const QString& text) { printLine("", text); }
void ConsoleMessageSink::showError(const QString& text) { printLine("Hiba: ", text); }
bool ConsoleMessageSink::askYesNo(const QString& l1, const QString& l2, const QString& l3, bool)
{
    // Without a person to ask, the careful answer is no.
    for (const QString& l : {l1, l2, l3})
        if (!l.isEmpty()) printLine("", l);
    printLine("", QStringLiteral("(nem)"));
    return false;
}

}  // namespace common

void ShowWarning(const QString& text) { common::messageSink().showWarning(text); }
void ShowInfo(const QString& text) { common::messageSink().showInfo(text); }
void ShowMessage(const QString& text) { common::messageSink().showMessage(text); }
void ShowError(const QString& text) { common::messageSink().showError(text); }
bool AskYesNo(const QString& l1, const QString& l2, const QString& l3, bool defaultYes)
{
    return common::messageSink().askYesNo(l1, l2, l3, defaultYes);
}
