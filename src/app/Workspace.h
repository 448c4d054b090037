#pragma once

#include <QString>

#include <functional>

class QAction;
class QMdiArea;
class QMainWindow;
struct QMetaObject;
class QWidget;

// What the windows may ask of the program's frame: open another window, reach a shared
// action, report a downloaded update. The main window implements it; the windows see only
// this, so they never depend on the frame that contains them, and the command-line tool
// links none of it.
class TWorkspace {
public:
    virtual ~TWorkspace() = default;

    // Opens the child window of the given class or brings the open one forward; `create`
    // makes a new one when none is open. Returns the window shown.
    virtual QWidget* MDI_Create_form(const QMetaObject& windowClass, const std::function<QWidget*()>& create) = 0;
    template <class T>
    T* MDI_Create_form(T*& reference)
    {
        reference = static_cast<T*>(MDI_Create_form(T::staticMetaObject, [] { return new T(); }));
        return reference;
    }

    // Makes a function's action open its window: enables the action (menu item and
    // outlook button alike). Functions whose windows do not exist yet stay disabled.
    virtual void registerWindow(const QString& actionName, std::function<void()> open) = 0;
    virtual QAction* action(const QString& name) const = 0;
    virtual QMdiArea* mdiArea() const = 0;
    virtual void setStatusTexts(const QString& company, const QString& user) = 0;
    // The frame as a window: the parent of the dialogs opened on its behalf.
    virtual QMainWindow* frame() = 0;
    // Ends the program the way the menu's "Kilépés" does.
    virtual void ActKilepesExecute() = 0;

    // Filled by the update check with the path of a downloaded update.
    QString UpdateFile;
    QAction* Frissit = nullptr;
};

// The running program's frame; null before it is made and in tests without one.
extern TWorkspace* FrmMain;

// True once the program is ending: child windows then close without their questions.
bool applicationTerminating();
// Set by the frame: true when it starts closing, false when a new one is made.
void setApplicationTerminating(bool terminating);
