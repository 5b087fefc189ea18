#pragma once
#include <QString>

// The first n UTF-16 units of a text, never ending inside a surrogate pair.
inline QString leftUnits(const QString &text, qsizetype n) {
    if (text.size() <= n) return text;
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

// The text without leading and trailing blanks and control characters.
inline QString trimmedText(const QString &text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20) ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
    return text.mid(first, last - first);
}
