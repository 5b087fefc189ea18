#pragma once
#include <QString>

// The folder of the program file, ending in "/". Tests put a temporary folder
// in its place.
QString programFolder();
void setProgramFolder(const QString &folder);
