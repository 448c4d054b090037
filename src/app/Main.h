#pragma once

#include <QMainWindow>
#include <QMap>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBox;

// The main window: an MDI frame holding one child window per open function, the menu
// bar and the outlook bar on the left (both driven by the same actions), the status bar
// with company and user. Opening a function never makes a second window of the same
// class: the open one is brought forward and restored.
class TFrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Opens the child window of the given class or brings the open one forward; `create`
    // makes a new one when none is open. Returns the window shown.
    QWidget* MDI_Create_form(const QMetaObject& windowClass, const std::function<QWidget*()>& create);
    template <class T>
    T* MDI_Create_form(T*& reference)
    {
        reference = static_cast<T*>(MDI_Create_form(T::staticMetaObject, [] { return new T(); }));
        return reference;
    }

    // Makes a function's action open its window: enables the action (menu item and
    // outlook button alike). Functions whose windows do not exist yet stay disabled.
    void registerWindow(const QString& actionName, std::function<void()> open);

    QAction* action(const QString& name) const { return actions_.value(name); }
    QMdiArea* mdiArea() const { return mdiArea_; }
    void setStatusTexts(const QString& company, const QString& user);
    QString statusText(int panel) const;

    // Filled by the update check with the path of a downloaded update.
    QString UpdateFile;
    QAction* Frissit = nullptr;

    void ActKilepesExecute();
    void Aprogramsgja1Click();

    // The user whose window placement is remembered (known after the login).
    void setPlacementUser(int userId);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    QAction* makeAction(const QString& name, const QString& caption, const QString& icon);
    void buildMenus();
    void buildOutlookBar();

    QMdiArea* mdiArea_;
    QToolBox* OutlookBar = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    QMap<QString, QAction*> actions_;
    int placementUser_ = -911;
    bool placementRestored_ = false;
};

extern TFrmMain* FrmMain;

// True once the program is ending: child windows then close without their questions.
bool applicationTerminating();
