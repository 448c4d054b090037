#pragma once

#include <QWidget>

class QLabel;

// A floating, always-on-top note that a long operation (backup, restore, update) is
// running; the caller keeps overwriting LblSzoveg with its latest progress line.
class TFrmInfo final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInfo(QWidget* parent = nullptr);
    void setText(const QString& text);
    QLabel* LblSzoveg;
};
