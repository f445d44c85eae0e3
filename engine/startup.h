#pragma once
// Engine start-up: the memory image brought to the state of a main unit
// fresh from the factory.

// Zeroes the sessions, clears the three data classes of the image, writes the
// factory defaults and the default key tables, sets the speed-dial memory
// size to 600 entries with empty lists, books and indexes, and marks every
// card slot empty. Called once, before any other engine function.
void InitMemoryImage();

// Empties the port name-order and letter-group lists (g_PortNameListLinks,
// g_PortNameListHeads, g_PortLetterGroupHeads); start-up and the system clear.
void ClearPortNameLists();
