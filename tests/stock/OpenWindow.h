#pragma once
#include "WindowRegistry.h"

#include <QDialog>
#include <memory>

// The registered window of that name, shown without a modal loop; null when
// it is not registered as that class.
template <class Window> std::unique_ptr<Window> openWindow(const QString &name) {
    std::unique_ptr<QDialog> window = createWindow(name, nullptr);
    auto *typed = dynamic_cast<Window *>(window.get());
    if (!typed) return nullptr;
    window.release();
    std::unique_ptr<Window> shown(typed);
    shown->show();
    return shown;
}
