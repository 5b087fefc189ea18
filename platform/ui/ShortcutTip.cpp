/*
 * Appends a key's native text, in brackets, to a tooltip text.
 */
#include "ShortcutTip.h"

QString shortcuttip(const QString &text, const QKeySequence &key) {
    if (key.isEmpty()) return text;
    return text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QStringLiteral(")");
}
