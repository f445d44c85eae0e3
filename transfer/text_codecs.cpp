/*
 * Turns bytes into Base64 and back, and resolves the escapes of a URL. The methods are static and
 * keep no state, so they can be called in any order. The encoder cuts its input at the first NUL
 * before it starts, while both decoders build the full result and cut that. Characters outside the
 * expected sets raise no error but get a value from the digit helpers, so the caller has to judge
 * the decoded text.
 */
#include "transfer/text_codecs.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a Base64 character; any character outside the alphabet
// counts as 63.
unsigned SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 26;
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0') + 52;
  if (c == '+') return 62;
  return 63;
}

unsigned DigitOf(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A') + 10;
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a') + 10;
  return static_cast<unsigned char>(c);
}

// The text up to its first NUL byte.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string CTextCodec::Base64Encode(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < text.size(); i += 3) {
    const std::size_t n = text.size() - i < 3 ? text.size() - i : 3;
    // The bytes fill the 24 bits from the top, so a short last group leaves zero bits below. "Ma"
    // gives 0x4D6100, the values 19, 22 and 4, and so "TWE=".
    std::uint32_t group = static_cast<unsigned char>(text[i]) << 16;
    if (n > 1) group |= static_cast<unsigned char>(text[i + 1]) << 8;
    if (n > 2) group |= static_cast<unsigned char>(text[i + 2]);
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += n > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    out += n > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return out;
}

std::string CTextCodec::Base64Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const std::string_view group = text.substr(i, 4);
    if (group.size() < 2 || group[0] == '=' || group[1] == '=') break;
    // A "=" in the third or fourth place enters as 63, but the breaks below stop before a byte
    // that holds its bits is written.
    const std::uint32_t bits = SextetOf(group[0]) << 18 | SextetOf(group[1]) << 12 |
                               (group.size() > 2 ? SextetOf(group[2]) << 6 : 0) |
                               (group.size() > 3 ? SextetOf(group[3]) : 0);
    out += static_cast<char>(bits >> 16);
    if (group.size() < 3 || group[2] == '=') break;
    out += static_cast<char>(bits >> 8);
    if (group.size() < 4 || group[3] == '=') break;
    out += static_cast<char>(bits);
  }
  return std::string(UpToNul(out));
}

std::string CTextCodec::UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && text.size() - i > 2) {
      // Needs both characters to be there, which the test above ensures: "%41" has three left at
      // the "%" and gives "A".
      out += static_cast<char>(HexPairToByte(text[i + 1], text[i + 2]));
      i += 2;
    } else {
      // chosen: a "%" with fewer than two characters after it is copied as it
      // stands, and so are those characters.
      out += c;
    }
  }
  return std::string(UpToNul(out));
}

unsigned char CTextCodec::HexPairToByte(char high, char low) {
  // A character that is no hex digit can be wider than four bits, hence the mask: "G1" is 0x470 |
  // 1 = 0x471 and gives 0x71.
  return static_cast<unsigned char>((DigitOf(high) << 4 | DigitOf(low)) & 0xFF);
}
