#pragma once
#include <QString>
#include <functional>

// Asks for one line of text in a modal box. Gives the text typed, or the
// proposal when the box is cancelled.
QString InputBox(const QString &caption, const QString &prompt, const QString &proposal);

// Asks for one line of text, proposing value; true with the text typed in
// value, false (value unchanged) when the box is cancelled. An answerer that
// gives a null string cancels it.
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

// Answers InputBox and InputQuery in place of the box (tests); an empty answerer restores the box.
using InputBoxAnswerer = std::function<QString(const QString &caption, const QString &prompt, const QString &proposal)>;
void setInputBoxAnswerer(InputBoxAnswerer answerer);
