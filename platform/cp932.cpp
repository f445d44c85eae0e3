/*
 * Converts text between CP932 and UTF-8 with iconv and carries on past bad input. Both directions
 * share the loop in Converter::Convert and differ in the skip function, which decides how many
 * bytes one '?' replaces. WithoutLoneLeadByte looks at the bytes alone.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform {
namespace {

// One conversion descriptor per direction and thread, reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // skip(p, left) answers how many input bytes an unconvertible sequence takes.
  template <typename Skip>
  std::string Convert(std::string_view in, Skip skip) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[1024];
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t rc = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, dst - buffer);
      if (rc != static_cast<size_t>(-1)) continue;
      // Only the buffer is full: its bytes are already in out, and src and left mark where the
      // next round goes on.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: an unconvertible or truncated sequence.
      size_t n = skip(reinterpret_cast<const unsigned char*>(src), left);
      // Both skip functions answer at least 1 and at most left, so the loop ends and left cannot
      // wrap around.
      src += n;
      left -= n;
      out.push_back('?');
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// A lead byte takes the next byte along, whatever it is; as the last byte it counts alone.
size_t SkipCp932(const unsigned char* p, size_t left) {
  return (IsCp932LeadByte(p[0]) && left >= 2) ? 2 : 1;
}

// For E3 81 41 the lead byte promises three bytes, but 41 ends the sequence after two, so the
// result is "?A".
size_t SkipUtf8(const unsigned char* p, size_t left) {
  size_t n = 1;
  if (p[0] >= 0xF0) n = 4;
  else if (p[0] >= 0xE0) n = 3;
  else if (p[0] >= 0xC0) n = 2;
  // Stop early at a byte that is not a continuation byte.
  size_t i = 1;
  while (i < n && i < left && (p[i] & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  thread_local Converter converter("UTF-8", "CP932");
  return converter.Convert(cp932, SkipCp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
  thread_local Converter converter("CP932", "UTF-8");
  return converter.Convert(utf8, SkipUtf8);
}

std::string_view WithoutLoneLeadByte(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[text.size() - 1 - run]))) ++run;
  // 41 81 81 81 has a run of three and loses its last byte; 41 81 81 stays whole.
  return run % 2 == 1 ? text.substr(0, text.size() - 1) : text;
}

}  // namespace platform
