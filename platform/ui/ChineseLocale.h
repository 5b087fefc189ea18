#pragma once

// Runs the program in the Chinese locale whatever the workstation's is, with
// Qt's own Chinese texts for its dialogs (file dialog, input box, calendar).
// False when Qt's translations are not installed.
bool useChineseLocale();
