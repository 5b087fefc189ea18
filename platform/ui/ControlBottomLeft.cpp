/*
 * Maps the control's local point (0, height) to screen coordinates.
 */
#include "ControlBottomLeft.h"

#include <QWidget>

QPoint GetControlBottomLeft(const QWidget *control) { return control->mapToGlobal(QPoint(0, control->height())); }
