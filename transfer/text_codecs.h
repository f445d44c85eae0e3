#pragma once
// Text codecs of the transfer with the main unit: Base64 for the credentials
// that travel in "Authorization:" lines, and URL decoding of request paths.
// Texts are byte strings (CP932 or ASCII); a NUL byte ends a decoded text, as
// it ends every text of the protocol.

#include <string>
#include <string_view>

class CTextCodec {
 public:
  CTextCodec() = delete;

  // Standard alphabet, "=" padding, no line breaks; the bytes up to a NUL.
  static std::string Base64Encode(std::string_view text);
  // Lenient: groups of four, a short last group counts as a group; a group
  // whose first or second character is "=", or with fewer than two
  // characters, ends the text, and so does a group that gives fewer than three
  // bytes. A character outside the alphabet counts as 63.
  static std::string Base64Decode(std::string_view text);
  // "+" becomes a blank, "%" and the two characters after it one byte.
  static std::string UrlDecode(std::string_view text);
  // "0"-"9", "A"-"F", "a"-"f" give their digit value, any other character its
  // own code; the byte is (high << 4 | low) in 8 bits.
  static unsigned char HexPairToByte(char high, char low);
};
