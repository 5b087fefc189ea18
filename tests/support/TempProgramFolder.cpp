/*
 * Points the program folder at a fresh temporary directory for the object's life, then clears it.
 */
#include "TempProgramFolder.h"

#include "ProgramFolder.h"

TempProgramFolder::TempProgramFolder() { setProgramFolder(dir_.path()); }

TempProgramFolder::~TempProgramFolder() { setProgramFolder(QString()); }

QString TempProgramFolder::path() const { return dir_.path() + "/"; }
