#pragma once

// Registers the windows of the shell that the main window opens.
void registerShellWindows();
