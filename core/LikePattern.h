#pragma once
#include <QString>

// LIKE patterns for typed texts, used with " like ? escape '!'": the text's
// wildcards and the escape character match themselves.
QString LikeLiteral(const QString &text);
// A pattern that finds the text anywhere.
QString LikeContains(const QString &text);

// The escape clause the patterns are written for.
inline const char *const kLikeEscape = " like ? escape '!'";
