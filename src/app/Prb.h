#pragma once

#include <QWidget>

class QProgressBar;

// "Feldolgozás": a small centred progress window for the spreadsheet export.
class TFrmPrb final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPrb(QWidget* parent = nullptr);
    void setMaximum(int maximum);
    void stepIt();  // advances by one and lets the bar be painted now and then
    QProgressBar* Prb;
};
