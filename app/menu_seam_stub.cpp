// Stands in for the menu dialog until it is built: the edit button opens
// nothing. The menu dialog's own source replaces this file.

#include "app/menu_seam.h"

int g_PhoneBookFileKind = 0;

void RunMenuDialog(CSpeedDialSetupApp&, ui::Window) {}
