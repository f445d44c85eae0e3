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
  // Circuit rows: row c - 1 for circuit c (1..26); 64 rows in the directory.
  //   0 bits 4-0 value (9500)   1 bits 7-5 class, 4-0 number   2-5 choices
  //   6-7 four dial digits, first digit high
  std::uint8_t circuitRows[64][8];
  // Circuit markers: byte 0 of row c - 1; 99 = no number.
  // chosen: one 8-byte row per circuit, the other seven bytes unused.
  std::uint8_t circuitMarkers[26][8];

  // ---- port key tables --------------------------------------------------

  // ---- option areas of the setting handlers -----------------------------
};

extern MemoryImage g_Image;

// ---- keypad sessions and dispatch ---------------------------------------
inline auto& g_PortRecords = g_Image.portRecords;

// ---- port numbering and circuits ----------------------------------------
inline auto& g_CircuitRows = g_Image.circuitRows;
inline auto& g_CircuitMarkers = g_Image.circuitMarkers;

// ---- port key tables ----------------------------------------------------

// ---- option areas of the setting handlers -------------------------------

// Zeroes every area of the image (the state the program starts in).
void ResetMemoryImage();
