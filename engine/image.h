#pragma once
// The memory image: the main unit's system data as fixed areas, each keeping
// the byte layout that the engine, the handlers, the data files and the pages
// go by. All areas are members of one object, so that the whole image can be
// zeroed at once; each area is reached under its own name through a reference.
//
// Areas are grouped in sections below, one per family of users. Add an area
// to the section of the code that lays it out.

#include <cstdint>

#include "engine/port_record.h"

struct MemoryImage {
  // ---- keypad sessions and dispatch -------------------------------------
  PortRecord portRecords[132];

  // ---- port numbering and circuits --------------------------------------

  // ---- port key tables --------------------------------------------------

  // ---- option areas of the setting handlers -----------------------------
};

extern MemoryImage g_Image;

// ---- keypad sessions and dispatch ---------------------------------------
inline auto& g_PortRecords = g_Image.portRecords;

// ---- port numbering and circuits ----------------------------------------

// ---- port key tables ----------------------------------------------------

// ---- option areas of the setting handlers -------------------------------

// Zeroes every area of the image (the state the program starts in).
void ResetMemoryImage();
