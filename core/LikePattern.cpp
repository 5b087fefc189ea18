/*
 * Prefixes '!', '%' and '_' with '!', e.g. 50% becomes 50!%; LikeContains wraps that in '%'.
 */
#include "LikePattern.h"

QString LikeLiteral(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c == '!' || c == '%' || c == '_') out += '!';
        out += c;
    }
    return out;
}

QString LikeContains(const QString &text) { return '%' + LikeLiteral(text) + '%'; }
