#pragma once
#include <QString>

// Throws the refusal of a statement by the engine as a DbError, in the user's
// words where it names a text too long for its column.
[[noreturn]] void refuseStatement(const QString &engineMessage, const QString &sql);
