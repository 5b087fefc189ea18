#pragma once
#include <QPoint>

class QWidget;

// The screen point of a control's bottom-left corner, where drop-down pickers
// and popup menus open.
QPoint GetControlBottomLeft(const QWidget *control);
