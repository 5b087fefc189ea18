#pragma once
#include <functional>

class QWidget;

// Runs the action when Enter (either key) is pressed while the widget has the
// focus; the key goes no further.
void onEnterKey(QWidget *widget, std::function<void()> action);
