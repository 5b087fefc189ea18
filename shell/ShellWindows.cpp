#include "ShellWindows.h"

#include "WindowRegistry.h"
#include "about.h"

void registerShellWindows() { registerWindow<Tfrmabout>("Tfrmabout"); }
