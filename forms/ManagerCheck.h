#pragma once

class QDialog;

// Windows for account-set managers check the manager flag again when they
// open: for anyone else a warning, and the window closes at once.
// True when the window may stay open.
bool closeunlessmanager(QDialog *window);
