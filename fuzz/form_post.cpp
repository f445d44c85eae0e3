// A posted form body applied to the memory image fresh from start-up.
//
// Input: byte 0 bit 0 turns the duplicate check on (the browser then edits
// the edit copy through the checked stores); the rest is the body.

#include <cstddef>
#include <cstdint>

#include "directory/speed_dial_store.h"
#include "editor/form_post.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::FreshImage();
  g_DuplicateCheck = data[0] & 1;
  ApplyFormPost(fuzz::Bytes(data + 1, size - 1));
  return 0;
}
