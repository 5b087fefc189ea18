#pragma once
#include <QString>

// A LIKE pattern that matches the text itself: its wildcards and the escape
// character '!' are escaped. Used with kLikeEscaped.
inline QString likeliteral(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c == '!' || c == '%' || c == '_') out += '!';
        out += c;
    }
    return out;
}

inline const char *const kLikeEscaped = " like ? escape '!'";
