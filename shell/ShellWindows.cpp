#include "ShellWindows.h"

#include "DBlinkset.h"
#include "Login.h"
#include "WindowRegistry.h"
#include "about.h"

void registerShellWindows() {
    registerWindow<Tfrmabout>("Tfrmabout");
    registerWindow<TfrmLogin>("TfrmLogin");
    registerWindow<TfrmDBlinkset>("TfrmDBlinkset");
}
