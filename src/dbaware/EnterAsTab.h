#pragma once

#include <QObject>

namespace dbaware {

// The application-wide Enter rule: Enter (or the keypad's Enter) moves the focus to the
// next control as Tab does, in every window, also out of multi-line text fields; in a
// grid it moves to the next cell. On a push button Enter presses the button. Open popups
// (a combo box's list, a completer) keep their own Enter. Install once on the
// application; installing again does nothing.
// A widget whose dynamic property kKeepsEnter is true gets Enter itself (a result list
// where Enter opens the chosen row).
inline constexpr char kKeepsEnter[] = "tamorinKeepsEnter";

class EnterAsTab final : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace dbaware
