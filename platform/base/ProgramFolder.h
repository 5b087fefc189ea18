#pragma once
#include <QString>

// The folder of the program file, ending in "/". Tests put a temporary folder
// in its place.
QString programFolder();
void setProgramFolder(const QString &folder);
// The name below the folder base that stands for the sub-folder name: the
// name itself when something has it, else the first entry of that name in
// another letter case, else the name. What is found is taken as it is; the
// opening of the files below it refuses a link or a file in its place.
QString subFolderName(const QString &base, const QString &name);
