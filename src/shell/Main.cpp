#include "shell/Main.h"

#include "dbaware/EnterAsTab.h"
#include "dbaware/WindowPlacement.h"
#include "shell/Sugo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The MDI area with the program's background picture stretched over it.
class BackgroundMdiArea final : public QMdiArea {
public:
    explicit BackgroundMdiArea(QWidget* parent) : QMdiArea(parent), svg_(QStringLiteral(":/icons/background.svg")) {}

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QMdiArea::resizeEvent(e);
        cache_ = QPixmap();
    }
    void paintEvent(QPaintEvent* e) override
    {
        const QSize size = viewport()->size();
        if (cache_.size() != size && !size.isEmpty()) {
            cache_ = QPixmap(size);
            cache_.fill(QColor(0xe8, 0xee, 0xf4));
            QPainter p(&cache_);
            if (svg_.isValid()) svg_.render(&p, QRectF(QPointF(0, 0), size));
        }
        QPainter p(viewport());
        p.drawPixmap(e->rect(), cache_, e->rect());
    }

private:
    QSvgRenderer svg_;
    QPixmap cache_;
};
}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent)
{
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Tamorin"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    setMinimumSize(640, 480);
    resize(1024, 720);

    mdiArea_ = new BackgroundMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window opened while another is maximised comes up in its own frame, with its
    // title bar and close box: a voucher opened from a maximised search must not lose them.
    mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);

    struct Def {
        const char* name;
        const char* caption;
        const char* icon;
    };
    static const Def defs[] = {
        {"ActBeveteli", "Bevételi bizonylat", "bevetel"},
        {"ActKiadasi", "Kiadási bizonylat", "kiadas"},
        {"ActZaras", "Pénztár zárás", "zaras"},
        {"ActPenztarellenorzes", "Pénztárellenőrzés", "penztar"},
        {"ActPenzkeszletTullepes", "Pénzkészlet-túllépések", "penztarjelentes"},
        {"ActKeszpenzKorlat", "Készpénzkorlát-figyelés", "penztarjelentes"},
        {"ActBizonylatKeres", "Bizonylat kereső", "kereso"},
        {"ActPenztarJelentes", "Pénztárjelentés", "penztarjelentes"},
        {"ActAfaLista", "Áfa lista", "afalista"},
        {"AckFokonyviFeladas", "Főkönyvi feladás", "fokonyv"},
        {"ActValtozasnaplo", "Változásnapló", "kereso"},
        {"ActPartner", "Partner", "partner"},
        {"ActAfa", "Áfa karbantartás", "afa"},
        {"ActJogcim", "Jogcím", "jogcim"},
        {"ActBankszamla", "Bankszámlák", "bank"},
        {"ActDeviza", "Valuták", "deviza"},
        {"ActOrszag", "Ország", "orszag"},
        {"ActVaros", "Város", "varos"},
        {"ActPenztar", "Pénztárak", "penztar"},
        {"ActBizonylatTomb", "Bizonylat tömbök", "tomb"},
        {"ActCeg", "Cég adatok", "ceg"},
        {"ActFelhasznalok", "Felhasználók", "felhasznalok"},
        {"ActKilepes", "&Kilépés", "kilepes"},
        // Menu items without an action of their own in the outlook bar.
        {"Rendszerbelltsok1", "Rendszerbeállítások", "beallitas"},
        {"Adatbzismentse1", "Adatbázis mentése", "mentes"},
        {"Adatbzisvisszatlts1", "Adatbázis visszatöltés", "visszatoltes"},
        {"Egyenlegjavitas1", "Egyenlegtábla javítása", "penztarjelentes"},
        {"Aprogramsgja1", "A program súgója", "sugo"},
        {"Nvjegy1", "Névjegy", "nevjegy"},
        {"Frissit", "Frissítés", "frissites"},
    };
    for (const Def& d : defs) {
        QAction* a = makeAction(QString::fromLatin1(d.name), QString::fromUtf8(d.caption), QString::fromLatin1(d.icon));
        // A function whose window is not there yet stays visible and greyed.
        a->setEnabled(false);
    }
    Frissit = action(QStringLiteral("Frissit"));
    Frissit->setVisible(false);
    QAction* exit = action(QStringLiteral("ActKilepes"));
    exit->setEnabled(true);
    connect(exit, &QAction::triggered, this, [this] { ActKilepesExecute(); });
    QAction* help = action(QStringLiteral("Aprogramsgja1"));
    help->setEnabled(true);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The two windows a cashier opens all day, straight from the keyboard (F4, F5, F8, F9
    // and F11 belong to the windows themselves).
    action(QStringLiteral("ActBeveteli"))->setShortcut(QKeySequence(Qt::Key_F2));
    action(QStringLiteral("ActKiadasi"))->setShortcut(QKeySequence(Qt::Key_F3));
    connect(help, &QAction::triggered, this, [this] { Aprogramsgja1Click(); });

    buildMenus();
    buildOutlookBar();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(OutlookBar);
    row->addWidget(mdiArea_, 1);
    setCentralWidget(central);

    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(i == 0 ? QStringLiteral("Cég:") : QStringLiteral("Felhasználó:"), this);
        panels_[i]->setFixedWidth(250);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(panels_[i]);
    }

    FormCreate();
}

TFrmMain::~TFrmMain()
{
    if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::FormCreate()
{
    setApplicationTerminating(false);  // a main window being made is a program starting
    dbaware::EnterAsTab::install();
    // The background update check is started by registerWindows() (maintenance/), which
    // the entry sequence calls right after creating this window: the update code sits
    // above this library.
}

QAction* TFrmMain::makeAction(const QString& name, const QString& caption, const QString& icon)
{
    // Commands that stand on the menu bar itself show their text, so they carry no icon.
    const bool onMenuBar = name == u"ActKilepes" || name == u"Frissit";
    auto* a = onMenuBar ? new QAction(caption, this)
                        : new QAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), caption, this);
    a->setObjectName(name);
    QString tip = caption;
    tip.remove(u'&');
    a->setToolTip(tip);
    actions_.insert(name, a);
    return a;
}

void TFrmMain::buildMenus()
{
    // Each menu opens with Alt and its underlined letter, for the cashier who never
    // reaches for the mouse. No letter a window's button uses: Alt+R is "Rendben" and
    // Alt+M "Mégsem" in every editing window, and the menu bar would take them first.
    QMenuBar* bar = menuBar();
    auto add = [&](const QString& title, const QStringList& items) {
        QMenu* m = bar->addMenu(title);
        for (const QString& it : items) {
            if (it == u"-")
                m->addSeparator();
            else
                m->addAction(action(it));
        }
        return m;
    };
    add(QStringLiteral("&Alapadatok"), {"ActAfa", "ActBankszamla", "ActVaros", "ActOrszag", "ActJogcim", "ActDeviza",
                                        "-", "ActCeg", "ActPenztar", "ActBizonylatTomb", "-", "ActPartner"});
    add(QStringLiteral("&Pénztár"),
        {"ActBeveteli", "ActKiadasi", "-", "ActZaras", "ActPenztarellenorzes", "-", "ActBizonylatKeres"});
    add(QStringLiteral("&Listák"), {"ActPenztarJelentes", "ActAfaLista", "ActPenzkeszletTullepes", "ActKeszpenzKorlat",
                                    "ActValtozasnaplo", "AckFokonyviFeladas"});
    add(QStringLiteral("Rendszer&beállítások"), {"Rendszerbelltsok1"});
    add(QStringLiteral("A&datbázis"), {"Adatbzismentse1", "Adatbzisvisszatlts1", "-", "Egyenlegjavitas1"});
    add(QStringLiteral("&Felhasználók"), {"ActFelhasznalok"});
    add(QStringLiteral("&Súgó"), {"Aprogramsgja1", "-", "Nvjegy1"});
    bar->addAction(action("ActKilepes"));
    bar->addAction(action("Frissit"));
}

void TFrmMain::buildOutlookBar()
{
    OutlookBar = new QToolBox(this);
    OutlookBar->setObjectName(QStringLiteral("OutlookBar"));
    OutlookBar->setFixedWidth(150);
    auto page = [&](const QString& title, const QStringList& names) {
        auto* w = new QWidget(OutlookBar);
        w->setObjectName(title);
        auto* l = new QVBoxLayout(w);
        l->setSpacing(2);
        l->setContentsMargins(4, 4, 4, 4);
        for (const QString& n : names) {
            auto* b = new QToolButton(w);
            b->setDefaultAction(action(n));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(32, 32));
            b->setAutoRaise(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setFocusPolicy(Qt::NoFocus);
            l->addWidget(b);
        }
        l->addStretch();
        OutlookBar->addItem(w, title);
    };
    page(QStringLiteral("Pénztár"),
         {"ActBeveteli", "ActKiadasi", "ActZaras", "ActPenztarellenorzes", "ActBizonylatKeres"});
    page(QStringLiteral("Listák"),
         {"ActPenztarJelentes", "ActAfaLista", "ActPenzkeszletTullepes", "ActKeszpenzKorlat"});
    page(QStringLiteral("Alapadatok"), {"ActPartner", "ActAfa", "ActBankszamla", "ActDeviza", "ActOrszag", "ActVaros",
                                        "ActPenztar", "ActBizonylatTomb", "ActJogcim", "ActCeg", "ActFelhasznalok"});
}

void TFrmMain::registerWindow(const QString& actionName, std::function<void()> open)
{
    QAction* a = action(actionName);
    if (!a) return;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [open = std::move(open)] { open(); });
}

QWidget* TFrmMain::MDI_Create_form(const QMetaObject& windowClass, const std::function<QWidget*()>& create)
{
    QMdiSubWindow* found = nullptr;
    for (QMdiSubWindow* sw : mdiArea_->subWindowList()) {
        // Only the exact class counts, not one derived from it.
        if (sw->widget() && qstrcmp(sw->widget()->metaObject()->className(), windowClass.className()) == 0) {
            found = sw;
            break;
        }
    }
    if (!found) {
        QWidget* w = create();
        w->setAttribute(Qt::WA_DeleteOnClose);
        const bool sized = w->testAttribute(Qt::WA_Resized);
        const QSize wanted = w->size();
        found = mdiArea_->addSubWindow(w);
        found->setWindowIcon(w->windowIcon());
        // A window that chose its size keeps it inside the frame.
        if (sized)
            found->resize(found->sizeHint().expandedTo(wanted + QSize(12, 34)).boundedTo(mdiArea_->viewport()->size()));
        found->show();
    }
    if (found->isMinimized()) found->showNormal();
    found->show();
    mdiArea_->setActiveSubWindow(found);
    found->raise();
    return found->widget();
}

void TFrmMain::setStatusTexts(const QString& company, const QString& user)
{
    panels_[0]->setText(company);
    panels_[1]->setText(user);
}

QString TFrmMain::statusText(int panel) const { return panels_[panel]->text(); }

void TFrmMain::setPlacementUser(int userId)
{
    placementUser_ = userId;
    dbaware::restorePlacement(this, QStringLiteral("TFrmMain"), userId);
    placementRestored_ = true;
}

void TFrmMain::ActKilepesExecute()
{
    // At once, without the child windows' questions: a row still being edited is lost,
    // as the user chose by leaving.
    setApplicationTerminating(true);
    if (placementRestored_) dbaware::savePlacement(this, QStringLiteral("TFrmMain"), placementUser_);
    qApp->quit();
}

void TFrmMain::Aprogramsgja1Click()
{
    TFrmSugo* ref = nullptr;
    MDI_Create_form(ref);
}

void TFrmMain::closeEvent(QCloseEvent* e)
{
    setApplicationTerminating(true);
    if (placementRestored_) dbaware::savePlacement(this, QStringLiteral("TFrmMain"), placementUser_);
    e->accept();
    qApp->quit();
}
