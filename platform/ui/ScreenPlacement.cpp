/*
 * Places a window so its whole frame sits midway in the work area of the screen it is on.
 */
#include "ScreenPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window) {
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // For example, an area 1920 wide at x 0 and a frame 800 wide give x = (1920 - 800) / 2 = 560.
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}
