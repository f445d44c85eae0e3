/*
 * Checks the narrowing of full-width katakana, digits and letters in CP932 text, and the byte
 * limit on the result. The cases are written in UTF-8 and converted on the way in and for the
 * comparison, so they also rely on the CP932 conversion.
 */
#include "platform/half_width.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"

namespace {

using platform::ToHalfWidth;
using platform::Utf8ToCp932;

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(HalfWidth, EveryFullWidthKatakanaDigitAndLetter) {
  struct Case {
    const char* what;
    const char* full;
    const char* half;
  } cases[] = {
      {"katakana block",
       "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノ"
       "ハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロワヲンヴ",
       "ｧｱｨｲｩｳｪｴｫｵｶｶﾞｷｷﾞｸｸﾞｹｹﾞｺｺﾞｻｻﾞｼｼﾞｽｽﾞｾｾﾞｿｿﾞﾀﾀﾞﾁﾁﾞｯﾂﾂﾞﾃﾃﾞﾄﾄﾞﾅﾆﾇﾈﾉ"
       "ﾊﾊﾞﾊﾟﾋﾋﾞﾋﾟﾌﾌﾞﾌﾟﾍﾍﾞﾍﾟﾎﾎﾞﾎﾟﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝｳﾞ"},
      {"prolonged sound and middle dot", "ルーシー・ヤマダ", "ﾙｰｼｰ･ﾔﾏﾀﾞ"},
      {"digits and letters", "０１２３４５６７８９ＡＢＣＸＹＺａｂｃｘｙｚ", "0123456789ABCXYZabcxyz"},
      {"half-width text stays", "ﾔﾏﾀﾞ Taro-2", "ﾔﾏﾀﾞ Taro-2"},
      // Katakana without a half-width form, hiragana, kanji and symbols stay
      // double-byte; the store blanks them.
      {"no half-width form", "ヮヰヱヵヶやまだ山田「」　", "ヮヰヱヵヶやまだ山田「」　"},
      {"mixed", "ヤマダ太郎ＴＡＲＯ", "ﾔﾏﾀﾞ太郎TARO"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit of 200 is out of reach here: the longest case, the katakana block, has 81 kana, 26
    // of them with a separate sound mark, which makes 107 bytes.
    EXPECT_EQ(ToHalfWidth(Utf8ToCp932(c.full), 200), Utf8ToCp932(c.half));
  }
}

// Two bytes of CP932 that are no character are taken as one double-byte
// character and left alone.
TEST(HalfWidth, OtherBytesPassUnchanged) {
  // 0x80, 0xA0 and 0xFD are no lead bytes, so each passes as a single byte.
  EXPECT_EQ(ToHalfWidth("\x83\x7F\x83\x97\x80\xA0\xFD", 20), "\x83\x7F\x83\x97\x80\xA0\xFD");
  EXPECT_EQ(ToHalfWidth("a\x82", 20), "a");  // a lone lead byte at the end
}

TEST(HalfWidth, EndsBeforeTheFirstCharacterThatDoesNotFitWhole) {
  // With 18 bytes used, a voiced kana just fits in 20, as letter and mark take one byte each. With
  // 19 used it is left out whole, and the plain kana after it is dropped too, although one byte is
  // free.
  const std::string x18 = Repeat("x", 18);
  const std::string x19 = Repeat("x", 19);
  struct Case {
    const char* what;
    std::string full;  // UTF-8
    std::string half;
  } cases[] = {
      {"twenty full-width kana in twenty bytes", Repeat("ア", 20), Repeat("ｱ", 20)},
      {"one more than fits", Repeat("ア", 21), Repeat("ｱ", 20)},
      {"a voiced kana that fits", x18 + "ガア", x18 + "ｶﾞ"},
      {"a voiced kana needs two bytes", x19 + "ガ", x19},
      {"nothing after the one that does not fit", x19 + "ガア", x19},
      {"a double-byte character needs two bytes", x19 + "山ア", x19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit counts bytes of the result, not of the input: twenty full-width kana are 40 bytes
    // going in and 20 coming out.
    EXPECT_EQ(ToHalfWidth(Utf8ToCp932(c.full), 20), Utf8ToCp932(c.half));
  }
}

}  // namespace
