#pragma once

#include <QObject>

class QWidget;

namespace dbaware {

// The application-wide Enter rule: Enter (or the keypad's Enter) moves the focus to the
// next control as Tab does, in every window, also out of multi-line text fields; in a
// grid it moves to the next cell. On a push button Enter presses the button. Open popups
// (a combo box's list, a completer) keep their own Enter. Install once on the
// application; installing again does nothing.
// A widget whose dynamic property kKeepsEnter is true gets Enter itself (a result list
// where Enter opens the chosen row).
inline constexpr char kKeepsEnter[] = "tamorinKeepsEnter";

// A field whose typed text must be accepted before the focus may leave it by Enter or
// Tab (an amount field holding "1e5"): mayLeave() shows the refusal and keeps the focus.
class LeaveCheck {
public:
    virtual ~LeaveCheck() = default;
    // False when the typed text is refused (its message shown, the focus kept).
    virtual bool mayLeave() = 0;
};

// Esc in a window inside the main window: the window first cancels the edit in progress
// (a window that has one implements this and returns true), and when there is none the
// window closes, as its close box does (asking about an unsaved change). Open popups, a
// grid cell being edited and dialogs keep their own Esc.
class EscapeKey {
public:
    virtual ~EscapeKey() = default;
    // Cancels the edit in progress; false when nothing was being edited.
    virtual bool cancelEdit() = 0;
};

class EnterAsTab final : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static bool escape(QWidget* focus);
};

}  // namespace dbaware
