#include "platform/half_width.h"

#include <iterator>

#include "platform/cp932.h"

namespace platform {
namespace {

// A half-width form: the base character and its mark (0 for none); base 0
// for a character without a half-width form.
struct Form {
  unsigned char base;
  unsigned char mark;
};

constexpr unsigned char V = 0xDE;  // ﾞ, the voiced mark
constexpr unsigned char S = 0xDF;  // ﾟ, the semi-voiced mark

// The full-width katakana 0x8340-0x8396 in code order.
constexpr Form kKatakana[] = {
    // ァ ア ィ イ ゥ ウ ェ エ ォ オ
    {0xA7, 0}, {0xB1, 0}, {0xA8, 0}, {0xB2, 0}, {0xA9, 0}, {0xB3, 0}, {0xAA, 0}, {0xB4, 0}, {0xAB, 0}, {0xB5, 0},
    // カ ガ キ ギ ク グ ケ ゲ コ ゴ
    {0xB6, 0}, {0xB6, V}, {0xB7, 0}, {0xB7, V}, {0xB8, 0}, {0xB8, V}, {0xB9, 0}, {0xB9, V}, {0xBA, 0}, {0xBA, V},
    // サ ザ シ ジ ス ズ セ ゼ ソ ゾ
    {0xBB, 0}, {0xBB, V}, {0xBC, 0}, {0xBC, V}, {0xBD, 0}, {0xBD, V}, {0xBE, 0}, {0xBE, V}, {0xBF, 0}, {0xBF, V},
    // タ ダ チ ヂ ッ ツ ヅ テ デ ト ド
    {0xC0, 0}, {0xC0, V}, {0xC1, 0}, {0xC1, V}, {0xAF, 0}, {0xC2, 0}, {0xC2, V}, {0xC3, 0}, {0xC3, V}, {0xC4, 0},
    {0xC4, V},
    // ナ ニ ヌ ネ ノ
    {0xC5, 0}, {0xC6, 0}, {0xC7, 0}, {0xC8, 0}, {0xC9, 0},
    // ハ バ パ ヒ ビ ピ フ ブ プ ヘ ベ ペ ホ ボ ポ
    {0xCA, 0}, {0xCA, V}, {0xCA, S}, {0xCB, 0}, {0xCB, V}, {0xCB, S}, {0xCC, 0}, {0xCC, V}, {0xCC, S}, {0xCD, 0},
    {0xCD, V}, {0xCD, S}, {0xCE, 0}, {0xCE, V}, {0xCE, S},
    // マ ミ (0x837F is no character) ム メ モ
    {0xCF, 0}, {0xD0, 0}, {0, 0}, {0xD1, 0}, {0xD2, 0}, {0xD3, 0},
    // ャ ヤ ュ ユ ョ ヨ
    {0xAC, 0}, {0xD4, 0}, {0xAD, 0}, {0xD5, 0}, {0xAE, 0}, {0xD6, 0},
    // ラ リ ル レ ロ
    {0xD7, 0}, {0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 0},
    // ヮ ワ ヰ ヱ ヲ ン ヴ ヵ ヶ
    {0, 0}, {0xDC, 0}, {0, 0}, {0, 0}, {0xA6, 0}, {0xDD, 0}, {0xB3, V}, {0, 0}, {0, 0},
};
static_assert(std::size(kKatakana) == 0x96 - 0x40 + 1);

Form HalfWidthForm(unsigned char lead, unsigned char trail) {
  if (lead == 0x83 && trail >= 0x40 && trail <= 0x96) return kKatakana[trail - 0x40];
  if (lead == 0x81 && trail == 0x5B) return {0xB0, 0};  // ー
  if (lead == 0x81 && trail == 0x45) return {0xA5, 0};  // ・
  if (lead == 0x82) {
    if (trail >= 0x4F && trail <= 0x58) return {static_cast<unsigned char>('0' + trail - 0x4F), 0};
    if (trail >= 0x60 && trail <= 0x79) return {static_cast<unsigned char>('A' + trail - 0x60), 0};
    if (trail >= 0x81 && trail <= 0x9A) return {static_cast<unsigned char>('a' + trail - 0x81), 0};
  }
  return {0, 0};
}

}  // namespace

std::string ToHalfWidth(std::string_view cp932, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < cp932.size();) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    std::string unit(1, cp932[i]);
    if (IsCp932LeadByte(c)) {
      if (i + 1 == cp932.size()) break;
      const Form form = HalfWidthForm(c, static_cast<unsigned char>(cp932[i + 1]));
      if (form.base == 0) {
        unit += cp932[i + 1];
      } else {
        unit[0] = static_cast<char>(form.base);
        if (form.mark != 0) unit += static_cast<char>(form.mark);
      }
      i += 2;
    } else {
      ++i;
    }
    // chosen: a character whose form does not fit whole ends the text; its
    // base without the mark would be another name.
    if (out.size() + unit.size() > limit) break;
    out += unit;
  }
  return out;
}

}  // namespace platform
