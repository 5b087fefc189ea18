#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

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

// The names registered, in order.
QStringList registeredWindows();

// The window created with its owner, or null when the name is not registered.
std::unique_ptr<QDialog> createWindow(const QString &name, QWidget *owner);

// The window created with its owner when it is registered and offers the
// interface, with the interface it offers; both null otherwise.
template <class Interface>
std::pair<std::unique_ptr<QDialog>, Interface *> createWindowAs(const QString &name, QWidget *owner) {
    std::unique_ptr<QDialog> window = createWindow(name, owner);
    Interface *offered = dynamic_cast<Interface *>(window.get());
    if (!offered) return {nullptr, nullptr};
    return {std::move(window), offered};
}
