/*
 * Registers the shell's dialogs with the window registry under their class names, so createWindow
 * can build them by the names the function tree and the main window use; main calls it before the
 * main window is created.
 */
#include "ShellWindows.h"

#include "CreateDB.h"
#include "DBBackup.h"
#include "DBRestore.h"
#include "DBlinkset.h"
#include "Login.h"
#include "WindowRegistry.h"
#include "about.h"
#include "systemset.h"

void registerShellWindows() {
    registerWindow<Tfrmabout>("Tfrmabout");
    registerWindow<TfrmCreateDB>("TfrmCreateDB");
    registerWindow<TfrmDBBackup>("TfrmDBBackup");
    registerWindow<TfrmDBRestore>("TfrmDBRestore");
    registerWindow<TfrmLogin>("TfrmLogin");
    registerWindow<TfrmDBlinkset>("TfrmDBlinkset");
    registerWindow<Tfrmsystemset>("Tfrmsystemset");
}
