#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

// A floating, always-on-top note that a long operation (backup, restore, update) is
// running; the caller keeps overwriting LblSzoveg with its latest progress line. A caller
// that knows how far it is also drives the bar, and may keep the raw lines of the work
// (the database engine's own, in English) in a detail area the user can open.
class TFrmInfo final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInfo(QWidget* parent = nullptr);
    void setText(const QString& text);
    // The first line, "Mentés van folyamatban kérem várjon!" unless another work says
    // its own (the caption line stays).
    void setTitle(const QString& text);
    // Shows the bar (hidden until first called) at the given percentage.
    void setProgress(int percent);
    // Adds a line to the detail area (closed until the user opens it).
    void addDetail(const QString& line);

    QLabel* LblCim;
    QLabel* LblSzoveg;
    QProgressBar* PrbFolyamat;
    QToolButton* BtnReszletek;
    QPlainTextEdit* MemReszletek;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showDetails(bool open);
};
