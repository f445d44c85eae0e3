#pragma once
// Where the main dialog's edit button meets the menu dialog and the file
// dialogs: it resets the phone-book file kind and runs the menu dialog.

#include "ui/dialog.h"

class CSpeedDialSetupApp;

// The user's data file of the file dialogs: 1 = common phone book (system
// speed-dial list), 2 = my phone book (per-extension books), 0 = none chosen.
extern int g_PhoneBookFileKind;

// Runs the menu dialog modally over owner until the user closes it.
void RunMenuDialog(CSpeedDialSetupApp& app, ui::Window owner);
