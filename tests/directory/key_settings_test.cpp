#include "directory/key_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "platform/cp932.h"

namespace {

using Entry = std::vector<std::uint8_t>;

// A display text: the UTF-8 text in CP932, padded with blanks to 15 bytes,
// and "c".
std::string Shown(std::string_view utf8) {
  std::string text = platform::Utf8ToCp932(utf8);
  text.resize(15, ' ');
  return text + "c";
}

const std::string kLocked = platform::Utf8ToCp932("変更不可 c");

// The keys the tests post to: one-touch key 07 of extension 105 (code 5) and
// key 07 of page 2 of extension 113 (code 33).
constexpr unsigned kOneTouchCode = 5;
constexpr unsigned kPageCode = 33;
std::uint8_t* OneTouchEntry() { return &g_PortKeyTables[kOneTouchCode - 1][2 * 6]; }
std::uint8_t* PageEntry() { return &g_PortKeyPages[kPageCode - 1][32 * 1 + 2 * 6]; }
int& OneTouchLock() { return g_KeyLocks[kOneTouchCode - 1][6]; }
std::uint8_t& PageLock() { return g_KeyPageLocks[kPageCode - 1][1][6]; }

Entry Bytes(const std::uint8_t* entry) { return {entry[0], entry[1]}; }
void Put(std::uint8_t* entry, std::uint8_t f, std::uint8_t v) {
  entry[0] = f;
  entry[1] = v;
}

std::vector<std::uint8_t> ImageBytes() {
  const auto* image = reinterpret_cast<const std::uint8_t*>(&g_Image);
  return {image, image + sizeof g_Image};
}

// Offset of the first byte of the image that differs from `before`, or -1.
long FirstChangedByte(const std::vector<std::uint8_t>& before) {
  const std::vector<std::uint8_t> now = ImageBytes();
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] != before[i]) return static_cast<long>(i);
  }
  return -1;
}

// Stored before each case, so that an unchanged key shows.
const Entry kUntouched = {0x77, 0x77};

class KeySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryImage();
    g_SpeedDialMemorySize = 1;
    Put(OneTouchEntry(), 0x77, 0x77);
    Put(PageEntry(), 0x77, 0x77);
  }
  void TearDown() override { ResetMemoryImage(); }
};

// ---- FormatKeyFunctionText --------------------------------------------------

struct TextCase {
  std::uint8_t f;
  std::uint8_t v;
  const char* text;  // UTF-8 before padding; nullptr for "変更不可 c"
};

const TextCase kTextCases[] = {
    {0x00, 0x00, "登録なし"},
    {0x0A, 33, "内線ﾜﾝﾀｯﾁ:113"},
    {0x0A, 65, "内線ﾜﾝﾀｯﾁ:149"},  // the key texts' own map of second-set codes
    {0x0A, 0, "内線ﾜﾝﾀｯﾁ:000"},
    {0x0A, 13, "内線ﾜﾝﾀｯﾁ:000"},  // a code without a position
    {0x0B, 0x21, "短縮 :12"},      // tens in the low nibble
    {0xAB, 0x21, "短縮 :012"},
    {0x5B, 0xA9, "短縮 :590"},
    {0x0C, 0x00, "機能なし"},
    {0x0C, 0x12, "外線12"},         // the first set's names on every port
    {0x0C, 0x13, "(未使用)"},
    {0x8C, 0x01, "FAX受信01"},
    {0x8C, 0x99, "夜間切替DH"},
    {0x9C, 0x80, "内線"},
    {0x0D, 33, "ﾎﾞｯｸｽ:113"},
    {0x0D, 129, "ﾎﾞｯｸｽ:800"},
    {0x0D, 144, "ﾎﾞｯｸｽ:815"},
    {0x0F, 0, "<       >"},
    {0x0F, 0x0A, "<ﾀﾞｲﾔﾙ:0>"},
    {0x0F, 0x0B, "<ﾀﾞｲﾔﾙ:*>"},
    {0x0F, 14, "<短縮/電話帳  >"},
    {0x0F, 20, "<             >"},
    {0x1C, 0x35, "ﾎﾞｲｽ :35"},      // high nibble first
    {0x1E, 7, "DILIN:07"},
    {0x2E, 42, "ﾊﾟｰｸ:42"},
    {0x3E, 99, "着信I:99"},
    {0x4E, 0, "着信D:00"},
    {0x05, 0x00, nullptr},          // a function byte without a row
    {0xBB, 0x21, nullptr},          // a hundreds code above 0xA
    {0x0F, 21, nullptr},            // no dial text
    {0x1E, 100, nullptr},           // no two decimal digits
    {0x0C, 0x75, nullptr},          // no record for 70-99
    {0x0C, 0x1A, nullptr},          // no BCD pair
};

TEST_F(KeySettingsTest, DisplayTextOfEachFunctionByte) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(testing::Message() << std::hex << unsigned(c.f) << " " << unsigned(c.v));
    EXPECT_EQ(FormatKeyFunctionText(c.f, c.v), c.text != nullptr ? Shown(c.text) : kLocked);
  }
}

// ---- DescribeKeySetting -------------------------------------------------------

struct CodeCase {
  std::uint8_t f;
  std::uint8_t v;
  const char* code;
};

const CodeCase kCodeCases[] = {
    {0x00, 0x00, "A,00"},
    {0x0C, 0x12, "B,12"},
    {0x8C, 0x01, "C,801"},
    {0x9C, 0x80, "D,980"},
    {0x0B, 0x21, "1,12"},
    {0xAB, 0x21, "1,012"},
    {0x0F, 0x0B, "E,*"},
    {0x0F, 0x10, "E,G"},
    {0x0A, 33, "F,113"},
    {0x0D, 130, "H,801"},
    {0x1C, 0x35, "G,35"},
    {0x1C, 0xA0, "G,A0"},
    {0x1E, 7, "I,07"},
    {0x2E, 42, "J,42"},
    {0x3E, 5, "K,05"},
    {0x4E, 99, "L,99"},
    {0x05, 0x00, ""},
    {0x0F, 21, ""},
};

TEST_F(KeySettingsTest, OneTouchAndPageKeysGiveTextAndCode) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.code);
    Put(&g_PortKeyTables[kPageCode - 1][2 * 6], c.f, c.v);
    Put(PageEntry(), c.f, c.v);
    const KeySettingTexts oneTouch = DescribeKeySetting("i92_113_07n1");
    EXPECT_EQ(oneTouch.text, FormatKeyFunctionText(c.f, c.v));
    EXPECT_EQ(oneTouch.code, c.code);
    const KeySettingTexts page = DescribeKeySetting("i14_113_07_2n1");
    EXPECT_EQ(page.text, FormatKeyFunctionText(c.f, c.v));
    EXPECT_EQ(page.code, c.code);
  }
}

TEST_F(KeySettingsTest, PageNameCarriesTheKeyBeforeThePage) {
  Put(&g_PortKeyPages[kPageCode - 1][32 * 2 + 2 * 4], 0x0C, 0x05);  // page 3, key 5
  Put(&g_PortKeyPages[kPageCode - 1][32 * 4 + 2 * 2], 0x0C, 0x03);  // page 5, key 3
  EXPECT_EQ(DescribeKeySetting("i14_113_05_3n2").code, "B,05");
  EXPECT_EQ(DescribeKeySetting("i14_113_03_5n2").code, "B,03");
}

TEST_F(KeySettingsTest, LockedKeyShowsItCannotBeChanged) {
  Put(OneTouchEntry(), 0x0C, 0x12);
  OneTouchLock() = 1;
  const KeySettingTexts oneTouch = DescribeKeySetting("i92_105_07n1");
  EXPECT_EQ(oneTouch.text, kLocked);
  EXPECT_EQ(oneTouch.code, "");
  PageLock() = 1;
  const KeySettingTexts page = DescribeKeySetting("i14_113_07_2n1");
  EXPECT_EQ(page.text, kLocked);
  EXPECT_EQ(page.code, "");
}

TEST_F(KeySettingsTest, NamesOfNoKeyGiveEmptyTexts) {
  // Key 32 and key page 8 key 16 are the last ones of their tables.
  Put(&g_PortKeyTables[kOneTouchCode - 1][62], 0x0C, 0x01);
  EXPECT_EQ(DescribeKeySetting("i92_105_32n1").code, "B,01");
  Put(&g_PortKeyPages[kOneTouchCode - 1][254], 0x0C, 0x02);
  EXPECT_EQ(DescribeKeySetting("i14_105_16_8n1").code, "B,02");

  const char* names[] = {
      "i92_105_00n1",    // key 0
      "i92_105_33n1",    // beyond the 32 keys
      "i92_137_05n1",    // the second set has no one-touch table here
      "i92_100_05n1",    // position 0
      "i92_205_05n1",
      "i92_1x5_05n1",
      "i92_105",         // cut short
      "i14_105_05_0n1",  // page 0
      "i14_105_05_9n1",  // page 9
      "i14_105_17_1n1",  // beyond the 16 keys of a page
      "i14_105_05",
      "i93_105_05n1",
      "",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const KeySettingTexts texts = DescribeKeySetting(name);
    EXPECT_EQ(texts.text, "");
    EXPECT_EQ(texts.code, "");
  }
}

// ---- ApplyKeySetting ------------------------------------------------------------

struct ApplyCase {
  const char* text;
  Entry stored;  // kUntouched when refused
};

const ApplyCase kOneTouchCases[] = {
    {"i92_105_07nA,A", {0x0C, 0x00}},  // function 00
    {"i92_105_07nB,123", {0x0C, 0x12}},
    {"i92_105_07nC,812", {0x8C, 0x12}},
    {"i92_105_07nD,980", {0x9C, 0x80}},
    {"i92_105_07n1,012", {0xAB, 0x21}},
    {"i92_105_07n0,012", {0xAB, 0x21}},
    {"i92_105_07n1,985", {0x9B, 0x58}},
    {"i92_105_07n1,599", {0x5B, 0x99}},
    {"i92_105_07n1,700", kUntouched},  // beyond the list at size code 1
    {"i92_105_07n1,12", kUntouched},   // two digits
    {"i92_105_07n1,1x2", kUntouched},
    {"i92_105_07nE,*", {0x0F, 0x0B}},
    {"i92_105_07nE,J", {0x0F, 0x13}},
    {"i92_105_07nF,113", {0x0A, 33}},
    {"i92_105_07nF,137", {0x0A, 49}},
    {"i92_105_07nF,101", {0x0A, 1}},
    {"i92_105_07nF,164", {0x0A, 80}},
    {"i92_105_07nF,133", kUntouched},
    {"i92_105_07nF,129", kUntouched},
    {"i92_105_07nF,165", kUntouched},
    {"i92_105_07nF,100", kUntouched},
    {"i92_105_07nF,11", kUntouched},
    {"i92_105_07nH,128", {0x0D, 48}},
    {"i92_105_07nH,800", kUntouched},  // groups are shown but not taken
    {"i92_105_07nG,47 ", {0x1C, 0x47}},
    {"i92_105_07nG,2A ", {0x1C, 0x2A}},
};

TEST_F(KeySettingsTest, OneTouchLettersStoreTheirBytes) {
  for (const ApplyCase& c : kOneTouchCases) {
    SCOPED_TRACE(c.text);
    Put(OneTouchEntry(), 0x77, 0x77);
    ApplyKeySetting(c.text, 1);
    EXPECT_EQ(Bytes(OneTouchEntry()), c.stored);
  }
}

const ApplyCase kPageCases[] = {
    {"i14_113_207nA_A", {0x00, 0x00}},  // no function
    {"i14_113_207nB_12", {0x0C, 0x12}},
    {"i14_113_207nC_812", {0x8C, 0x12}},
    {"i14_113_207n1_012", {0xAB, 0x21}},
    {"i14_113_207n1_12", kUntouched},   // 16 characters, yet only two digits
    {"i14_113_207nF_113", {0x0A, 33}},
    {"i14_113_207nE_#", {0x0F, 0x0C}},
    // A one-digit key: the letter at 10, "_" at 11.
    {"i14_113_27B_12", {0x0C, 0x12}},
    {"i14_113_27E_*", {0x0F, 0x0B}},
    {"i14_113_271_012", {0xAB, 0x21}},
    {"i14_113_27F_113", {0x0A, 33}},
};

TEST_F(KeySettingsTest, PageLettersStoreTheirBytes) {
  for (const ApplyCase& c : kPageCases) {
    SCOPED_TRACE(c.text);
    Put(PageEntry(), 0x77, 0x77);
    ApplyKeySetting(c.text, 1);
    EXPECT_EQ(Bytes(PageEntry()), c.stored);
  }
}

TEST_F(KeySettingsTest, ShortDialRangeFollowsTheMemorySize) {
  struct Case {
    std::uint8_t size;
    const char* number;
    bool stored;
  };
  const Case cases[] = {
      {0, "000", false}, {1, "000", true},  {1, "599", true},  {1, "600", false},
      {1, "979", false}, {1, "980", true},  {1, "999", true},  {2, "700", true},
      {2, "999", true},  {3, "000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << unsigned(c.size) << " " << c.number);
    g_SpeedDialMemorySize = static_cast<std::uint8_t>(0xF0 | c.size);  // other bits do not count
    Put(OneTouchEntry(), 0x77, 0x77);
    ApplyKeySetting(std::string("i92_105_07n1,") + c.number, 1);
    EXPECT_EQ(Bytes(OneTouchEntry()) != kUntouched, c.stored);
  }
}

// The texts that the pages post for a shown code. A one-touch key posts its
// letter and its value padded to three characters, "A" with the letter again;
// a page key posts the code with "_" in place of ",".
std::string OneTouchPost(const std::string& code) {
  std::string value = code[0] == 'A' ? "A" : code.substr(2);
  if (code[0] != 'A') value.resize(3, ' ');
  return "i92_105_07n" + code.substr(0, 2) + value;
}
std::string PagePost(std::string code) {
  code[1] = '_';
  return "i14_113_207n" + code;
}

TEST_F(KeySettingsTest, EveryShownCodePostsBackToTheSameBytes) {
  for (std::uint8_t size : {1, 2}) {
    g_SpeedDialMemorySize = size;
    for (unsigned f = 0; f < 256; ++f) {
      for (unsigned v = 0; v < 256; ++v) {
        const Entry e{static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(v)};
        Put(OneTouchEntry(), e[0], e[1]);
        Put(PageEntry(), e[0], e[1]);
        const std::string oneTouch = DescribeKeySetting("i92_105_07n1").code;
        const std::string page = DescribeKeySetting("i14_113_07_2n1").code;
        ASSERT_EQ(oneTouch, page);
        if (oneTouch.empty()) continue;  // nothing is posted for it
        ApplyKeySetting(OneTouchPost(oneTouch), 1);
        ApplyKeySetting(PagePost(page), 1);
        ASSERT_EQ(Bytes(OneTouchEntry()), e) << std::hex << f << " " << v << " " << oneTouch;
        ASSERT_EQ(Bytes(PageEntry()), e) << std::hex << f << " " << v << " " << page;
      }
    }
  }
}

TEST_F(KeySettingsTest, AVoiceValueTypedIsShownAgain) {
  const char* typed[] = {"G,47", "G,2A", "G,00"};
  for (const char* code : typed) {
    SCOPED_TRACE(code);
    ApplyKeySetting(OneTouchPost(code), 1);
    EXPECT_EQ(DescribeKeySetting("i92_105_07n1").code, code);
    ApplyKeySetting(PagePost(code), 1);
    EXPECT_EQ(DescribeKeySetting("i14_113_07_2n1").code, code);
  }
}

TEST_F(KeySettingsTest, EmptyKeyShownAsNoneOnAPage) {
  ApplyKeySetting("i14_113_207nA_A", 1);
  EXPECT_EQ(DescribeKeySetting("i14_113_07_2n1").text, Shown("登録なし"));
  EXPECT_EQ(DescribeKeySetting("i14_113_07_2n1").code, "A,00");
}

// ---- lock marks ---------------------------------------------------------------

TEST_F(KeySettingsTest, LettersTheBrowserCannotSetLockTheKey) {
  for (const char* text : {"i92_105_07nI,05", "i92_105_07nJ,05", "i92_105_07nK,05",
                           "i92_105_07nL,05", "i92_105_07n"}) {
    SCOPED_TRACE(text);
    OneTouchLock() = 0;
    ApplyKeySetting(text, 1);
    EXPECT_EQ(OneTouchLock(), 1);
    EXPECT_EQ(Bytes(OneTouchEntry()), kUntouched);
  }
  EXPECT_EQ(DescribeKeySetting("i92_105_07n1").text, kLocked);
  EXPECT_EQ(DescribeKeySetting("i92_105_07n1").code, "");

  ApplyKeySetting("i14_113_207nK_05", 1);
  EXPECT_EQ(PageLock(), 1);
  EXPECT_EQ(DescribeKeySetting("i14_113_07_2n1").text, kLocked);
}

TEST_F(KeySettingsTest, AnyPostedLetterClearsTheLock) {
  OneTouchLock() = 1;
  ApplyKeySetting("i92_105_07nB,123", 1);
  EXPECT_EQ(OneTouchLock(), 0);
  EXPECT_EQ(DescribeKeySetting("i92_105_07n1").code, "B,12");

  // A refused value leaves the key as it was, unlocked.
  OneTouchLock() = 1;
  ApplyKeySetting("i92_105_07n1,700", 1);
  EXPECT_EQ(OneTouchLock(), 0);
  EXPECT_EQ(Bytes(OneTouchEntry()), (Entry{0x0C, 0x12}));

  PageLock() = 1;
  ApplyKeySetting("i14_113_207nB_12", 1);
  EXPECT_EQ(PageLock(), 0);
}

TEST_F(KeySettingsTest, UnknownLetterLocksOnlyShortTextsWithoutTheFlag) {
  struct Case {
    const char* text;
    int flag;
    int lock;
  };
  const Case cases[] = {
      {"i92_105_07nZ", 0, 1},    // 12 characters
      {"i92_105_07nZ,", 0, 1},   // 13
      {"i92_105_07nZ,1", 0, 0},  // 14
      {"i92_105_07nZ", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OneTouchLock() = 1;
    ApplyKeySetting(c.text, c.flag);
    EXPECT_EQ(OneTouchLock(), c.lock);
    EXPECT_EQ(Bytes(OneTouchEntry()), kUntouched);
  }
}

TEST_F(KeySettingsTest, TextsOfNoTakenKeyChangeNothing) {
  for (auto& row : g_KeyLocks) {
    for (int& lock : row) lock = 1;
  }
  std::memset(g_KeyPageLocks, 1, sizeof g_KeyPageLocks);
  const std::vector<std::uint8_t> before = ImageBytes();
  const char* texts[] = {
      "i92_111_07nB,123",   // 111, 112 and 129-132 are no extensions taken here
      "i92_112_07nB,123",
      "i92_129_07nB,123",
      "i92_100_07nB,123",
      "i92_137_07nB,123",
      "i92_205_07nB,123",
      "i92_105_00nB,123",   // key 0
      "i92_105_33nB,123",   // beyond the 32 keys
      "i92_105_0xnB,123",
      "i14_113_007nB_12",   // page 0
      "i14_113_907nB_12",   // page 9
      "i14_113_217nB_12",   // key 17
      "i14_113_20B_12",     // one-digit key 0
      "i14_129_207nB_12",
      "i93_105_07nB,123",
      "i92_1",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ApplyKeySetting(text, 0);
    EXPECT_EQ(FirstChangedByte(before), -1);
  }
}

}  // namespace
