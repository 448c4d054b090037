#pragma once

#include "printing/Report.h"

#include <QScrollArea>

#include <functional>

class QLabel;

namespace printing {

// The page on screen in the preview: one laid-out page drawn at a zoom percentage of
// its size on a 96 dpi screen, in a scroll area. It also works out the zooms at which a
// page fits the area: whole, or by its width. A click on the page is handed to
// `released` (the preview zooms: left button in, right out).
class PageView final : public QScrollArea {
public:
    explicit PageView(QWidget* parent);

    void showPage(const Page& page, int zoomPercent);
    void clearPage();
    // The zoom at which a page of this set-up fits the visible area whole, or by its width
    // (room left for the vertical scroll bar); at least 1.
    int zoomToFitPage(const PageSetup& setup) const;
    int zoomToFitWidth(const PageSetup& setup) const;

    std::function<void(Qt::MouseButton)> released;

private:
    QLabel* page_;
};

}  // namespace printing
