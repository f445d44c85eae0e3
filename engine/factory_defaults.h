#pragma once
// The settings of a main unit fresh from the factory, written over a zeroed
// memory image at start-up.

#include <cstdint>

// The factory-default access code of 000 and 083: four digits, set by the
// build (VX_FACTORY_ACCESS_CODE).
extern const char kFactoryAccessCode[5];

// Stores the default of every setting that does not default to zero; each
// value goes to its own byte, so the order of the stores does not matter.
void SetFactoryDefaults();

// Fills in the values that must not stay zero in the line rows, the item
// records and the time-band tables; run right after SetFactoryDefaults.
void CompleteFactoryDefaults();
