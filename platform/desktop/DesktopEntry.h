#pragma once
#include <QString>

// A launcher for a program: the desktop's menu entry or a shortcut on the
// desktop, written as a desktop entry file.
struct DesktopEntry {
    QString name;           // shown under the icon and in the menu
    QString program;        // the program file started
    QString workingFolder;  // the folder it starts in
};

// The current user's folder of menu entries and the current user's desktop.
QString applicationsFolder();
QString desktopFolder();

// Writes the entry to the file (an existing one is replaced) and marks it
// executable, which desktops ask of a trusted launcher. The file is one of
// the program's own (OwnFile.h): a link, a FIFO, a device, a folder or a file
// with a second name in its place is refused, naming it, and nothing is
// written through it. Throws std::runtime_error (OwnFileRefused naming the
// file) when the file cannot be written, or when a path cannot be expressed
// in an entry (a line break in it).
void writeDesktopEntry(const DesktopEntry &entry, const QString &fileName);
