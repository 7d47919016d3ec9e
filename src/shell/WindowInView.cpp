// A window of the MDI area brought into sight.
#include "shell/WindowInView.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace shell {

namespace {

// How far the view has to move along one direction for [low, high] to lie in [viewLow, viewHigh]: the
// start first where both cannot show.
int viewShift(int low, int high, int viewLow, int viewHigh)
{
    if (low < viewLow || high - low > viewHigh - viewLow)
        return low - viewLow;
    if (high > viewHigh)
        return high - viewHigh;
    return 0;
}

} // namespace

void scrollIntoView(QMdiArea& area, QMdiSubWindow& window)
{
    if (window.isHidden())
        return;
    const QRect view = area.viewport()->rect();
    const QRect place = window.geometry();
    const int dx = viewShift(place.left(), place.right(), view.left(), view.right());
    const int dy = viewShift(place.top(), place.bottom(), view.top(), view.bottom());
    // The area moves its windows by the scroll bars' change, right to left where its text runs so.
    if (dx != 0) {
        QScrollBar* bar = area.horizontalScrollBar();
        bar->setValue(bar->value() + (area.isLeftToRight() ? dx : -dx));
    }
    if (dy != 0) {
        QScrollBar* bar = area.verticalScrollBar();
        bar->setValue(bar->value() + dy);
    }
}

void activateInView(QMdiArea& area, QMdiSubWindow& window)
{
    area.setActiveSubWindow(&window);
    scrollIntoView(area, window);
}

void scrollToOrigin(QMdiArea& area)
{
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
}

} // namespace shell
