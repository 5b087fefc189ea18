/*
 * Holds the factories in one function-local static map, made on first use; names are matched
 * exactly.
 */
#include "WindowRegistry.h"

#include <QHash>

namespace {
QHash<QString, WindowFactory> &factories() {
    static QHash<QString, WindowFactory> registered;
    return registered;
}
}

void registerWindow(const QString &name, WindowFactory factory) {
    if (factory) {
        factories().insert(name, std::move(factory));
    } else {
        factories().remove(name);
    }
}

QStringList registeredWindows() {
    QStringList names = factories().keys();
    names.sort();
    return names;
}

std::unique_ptr<QDialog> createWindow(const QString &name, QWidget *owner) {
    const auto found = factories().constFind(name);
    // An unregistered name gives null without calling anything.
    return found == factories().constEnd() ? nullptr : (*found)(owner);
}
