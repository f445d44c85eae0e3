/*
 * Defines the one memory image and the reset that zeroes it.
 */
#include "engine/image.h"

#include <cstring>

MemoryImage g_Image{};

void ResetMemoryImage() { std::memset(&g_Image, 0, sizeof g_Image); }
