#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

// The windows the main window opens, by their class name. Each subsystem
// registers its windows at program start; a window not registered opens
// nothing, so the main window runs before every window is built.
using WindowFactory = std::function<std::unique_ptr<QDialog>(QWidget *owner)>;

// Registering an empty factory removes the window.
void registerWindow(const QString &name, WindowFactory factory);

template <class Window>
void registerWindow(const QString &name) {
    registerWindow(name, [](QWidget *owner) { return std::make_unique<Window>(owner); });
}

// The window created with its owner, or null when the name is not registered.
std::unique_ptr<QDialog> createWindow(const QString &name, QWidget *owner);
