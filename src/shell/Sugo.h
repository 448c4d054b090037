#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help: the Hungarian help pages compiled into the program, shown in a
// child window (no external browser is needed).
class TFrmSugo final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSugo(QWidget* parent = nullptr);
    QTextBrowser* Browser;
};
