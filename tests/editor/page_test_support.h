/*
 * Builds long expected texts and reads files back byte for byte for the tests.
 */
#pragma once
// Helpers of the page tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace page_test {

inline std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

inline std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps CR LF line ends as stored.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace page_test
