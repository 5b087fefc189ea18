#pragma once
#include <QKeySequence>
#include <QString>

// The tooltip of a button with its shortcut key: "保存 (Ctrl+S)"; the text
// alone when there is no key.
QString shortcuttip(const QString &text, const QKeySequence &key);
