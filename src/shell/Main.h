#pragma once

#include "app/Workspace.h"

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
class TFrmMain final : public QMainWindow, public TWorkspace {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    QWidget* MDI_Create_form(const QMetaObject& windowClass, const std::function<QWidget*()>& create) override;
    using TWorkspace::MDI_Create_form;
    void registerWindow(const QString& actionName, std::function<void()> open) override;

    QAction* action(const QString& name) const override { return actions_.value(name); }
    QMdiArea* mdiArea() const override { return mdiArea_; }
    void setStatusTexts(const QString& company, const QString& user) override;
    QMainWindow* frame() override { return this; }
    QString statusText(int panel) const;

    void ActKilepesExecute() override;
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
