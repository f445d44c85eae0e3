/*
 * Checks the per-port key tables, which record the function each key holds and the lamp byte that
 * goes with that function. Assigning a function rewrites the key's entry, clears the lamp of the
 * old function and marks the lamp of the new one. The lamp id depends on the function set the port
 * uses, so the same assignment can mark a lamp on one port and none on another. The key calls take
 * function numbers as BCD, while FindKeyFunction takes plain integers. The last tests read the
 * function records and key lamp values directly.
 */
#include "engine/port_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "platform/cp932.h"

namespace {

class PortKeysTest : public ::testing::Test {
 protected:
  // The tests write straight into the global image and compare against a fresh one, so it is reset
  // at both ends.
  void SetUp() override { ResetMemoryImage(); }
  void TearDown() override { ResetMemoryImage(); }

  // Ports and keys count from 1. A key takes two bytes, so 32 keys fill bytes 0 to 63 of the row.
  static std::uint8_t* Key(unsigned c, unsigned k) { return &g_PortKeyTables[c - 1][2 * (k - 1)]; }
  // The lamps follow the keys directly: id 1 is byte 64.
  static std::uint8_t Lamp(unsigned c, unsigned id) { return g_PortKeyTables[c - 1][63 + id]; }
  // An entry packs a BCD number: the hundreds digit goes in the high nibble of the first byte,
  // over 0xC, and the last two digits in the second. 0x0851 becomes 0x8C, 0x51.
  static std::vector<std::uint8_t> Entry(unsigned c, unsigned k) {
    return {Key(c, k)[0], Key(c, k)[1]};
  }
  // Ports use the second set unless their record says otherwise.
  static void UseFirstSet(unsigned c) {
    g_PortRecords[c - 1].terminalStatus = 0;
    g_PortRecords[c - 1].status = 0x10;
  }
  // Comparing the whole image shows a stray write anywhere, not just in the bytes a test names.
  static std::vector<std::uint8_t> ImageBytes() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&g_Image);
    return {bytes, bytes + sizeof g_Image};
  }
};

using Bytes = std::vector<std::uint8_t>;

TEST_F(PortKeysTest, DefaultsOfTheFirst64Ports) {
  // The fill tells bytes that the defaults set to 0 apart from bytes they leave alone.
  std::memset(g_PortKeyTables, 0x55, sizeof g_PortKeyTables);
  InitPortKeyDefaults();
  EXPECT_EQ(Entry(3, 5), (Bytes{0x0C, 0x05}));
  EXPECT_EQ(Lamp(3, 5), 0x84);
  EXPECT_EQ(Entry(64, 1), (Bytes{0x0C, 0x01}));
  EXPECT_EQ(Entry(64, 12), (Bytes{0x0C, 0x12}));
  // Past the twelve numbered functions a key starts with function 00; key 31 differs and starts
  // with 980.
  EXPECT_EQ(Entry(64, 13), (Bytes{0x0C, 0x00}));
  EXPECT_EQ(Entry(64, 31), (Bytes{0x9C, 0x80}));
  EXPECT_EQ(Entry(64, 32), (Bytes{0x0C, 0x00}));
  EXPECT_EQ(Lamp(1, 1), 0x80);
  EXPECT_EQ(Lamp(1, 12), 0x8B);
  EXPECT_EQ(Lamp(1, 13), 0x00);
  EXPECT_EQ(Lamp(1, 80), 0x00);
  EXPECT_EQ(Lamp(1, 81), 0x55);  // the rest keeps its contents
  EXPECT_EQ(Lamp(1, 131), 0x9B);
  EXPECT_EQ(Lamp(1, 147), 0x9A);
  EXPECT_EQ(Lamp(1, 151), 0x98);
  EXPECT_EQ(Lamp(1, 152), 0x99);
  EXPECT_EQ(Lamp(1, 153), 0x9D);
  EXPECT_EQ(Lamp(1, 154), 0x55);
  // Port 65 is the first that the defaults leave out.
  EXPECT_EQ(Entry(65, 1), (Bytes{0x55, 0x55}));
}

TEST_F(PortKeysTest, AssignOnASecondSetPort) {
  InitPortKeyDefaults();
  // Key 2 holds function 2 by default, so there is an old lamp to clear. Lamp 5 goes from key 5's
  // 0x84 to key 2's 0x80 + 2 - 1 = 0x81.
  AssignKeyFunction(3, 2, 0x0005);
  EXPECT_EQ(Entry(3, 2), (Bytes{0x0C, 0x05}));
  EXPECT_EQ(Lamp(3, 2), 0x00);  // the old function's lamp
  EXPECT_EQ(Lamp(3, 5), 0x81);  // the lamp value of key 2

  AssignKeyFunction(3, 2, 0x0012);  // function 12 has no lamp in the second set
  EXPECT_EQ(Entry(3, 2), (Bytes{0x0C, 0x12}));
  EXPECT_EQ(Lamp(3, 5), 0x00);
  // This is still the default from key 12; the assignment had no lamp id to write to.
  EXPECT_EQ(Lamp(3, 12), 0x8B);
}

// In the first set function 12 does have a lamp. Ids are not function numbers: 851 uses id 51 and
// 980 uses id 131. Each assignment clears the lamp of the one before.
TEST_F(PortKeysTest, AssignOnAFirstSetPort) {
  InitPortKeyDefaults();
  UseFirstSet(4);
  AssignKeyFunction(4, 2, 0x0012);
  EXPECT_EQ(Lamp(4, 12), 0x81);
  AssignKeyFunction(4, 2, 0x0851);
  EXPECT_EQ(Entry(4, 2), (Bytes{0x8C, 0x51}));
  EXPECT_EQ(Lamp(4, 12), 0x00);
  EXPECT_EQ(Lamp(4, 51), 0x81);
  AssignKeyFunction(4, 2, 0x0980);
  EXPECT_EQ(Entry(4, 2), (Bytes{0x9C, 0x80}));
  EXPECT_EQ(Lamp(4, 51), 0x00);
  EXPECT_EQ(Lamp(4, 131), 0x81);
}

// 0x1000 is BCD 1000, one more than the three digits an entry can hold.
TEST_F(PortKeysTest, FunctionAbove999IsStoredAsFunction00) {
  InitPortKeyDefaults();
  AssignKeyFunction(3, 7, 0x1000);
  EXPECT_EQ(Entry(3, 7), (Bytes{0x0C, 0x00}));
  EXPECT_EQ(Lamp(3, 7), 0x00);
}

TEST_F(PortKeysTest, FunctionWithoutRecordMarksNoLamp) {
  const Bytes before = ImageBytes();
  SetKeyFunction(3, 7, 0x0150);
  EXPECT_EQ(Entry(3, 7), (Bytes{0x1C, 0x50}));
  // With the entry put back to zero the image must equal the earlier copy, which shows that no
  // lamp or other byte was touched.
  Key(3, 7)[0] = 0;
  Key(3, 7)[1] = 0;
  EXPECT_EQ(ImageBytes(), before);
}

// The low nibble of the first byte is the key's type. With A, B or D, function 0000 leaves the
// entry alone, while function 0001 replaces the type as well.
TEST_F(PortKeysTest, KeyTypesThatKeepTheirAssignment) {
  for (std::uint8_t type : {0x0A, 0x1B, 0x2D}) {
    SCOPED_TRACE(int(type));
    Key(3, 4)[0] = type;
    Key(3, 4)[1] = 0x77;
    AssignKeyFunction(3, 4, 0x0000);
    EXPECT_EQ(Entry(3, 4), (Bytes{type, 0x77}));
    AssignKeyFunction(3, 4, 0x0001);
    EXPECT_EQ(Entry(3, 4), (Bytes{0x0C, 0x01}));
  }
}

TEST_F(PortKeysTest, ClearTakesTheLampOfTheKeyClass) {
  struct Case {
    unsigned key;
    unsigned lampId;
  };
  // The entry bytes are the same for all three keys, so the lamp to clear follows from the key
  // itself. Lamp 81 must keep the fill.
  for (const Case& c : {Case{28, 78}, Case{29, 80}, Case{31, 79}}) {
    SCOPED_TRACE(c.key);
    std::memset(g_PortKeyTables[2], 0x33, sizeof g_PortKeyTables[2]);
    ClearKeyFunction(3, c.key);
    EXPECT_EQ(Lamp(3, c.lampId), 0);
    EXPECT_EQ(Entry(3, c.key), (Bytes{0x0C, 0x00}));
    EXPECT_EQ(Lamp(3, 81), 0x33);
  }
}

// Ports 1 to 128 and keys 1 to 32 are in the table. The range has to be checked before c - 1 or k
// - 1 is used as an index, since an unsigned 0 would wrap.
TEST_F(PortKeysTest, OutOfTablePortsAndKeysChangeNothing) {
  InitPortKeyDefaults();
  const Bytes before = ImageBytes();
  const std::pair<unsigned, unsigned> cases[] = {{0, 1}, {129, 1}, {300, 1},
                                                  {3, 0}, {3, 33}, {3, 98}, {3, 99}};
  for (const auto& [c, k] : cases) {
    SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(k));
    AssignKeyFunction(c, k, 0x0005);
    SetKeyFunction(c, k, 0x0005);
    ClearKeyFunction(c, k);
    EXPECT_EQ(ImageBytes(), before);
  }
}

// The lamp value is 0x9E and not 0x9F: the rule 0x80 + k - 1, tested below for keys 1 to 24, does
// not carry on to key 32.
TEST_F(PortKeysTest, LastPortOfTheTableIsReached) {
  AssignKeyFunction(128, 32, 0x0001);
  EXPECT_EQ(Entry(128, 32), (Bytes{0x0C, 0x01}));
  EXPECT_EQ(Lamp(128, 1), 0x9E);
}

// The result is bits 3-2 of settings byte 16, so 0xF4 gives 1 whatever its high nibble. Ports
// outside 1 to 128 give 0.
TEST_F(PortKeysTest, LineModeBits) {
  g_PortSettings[4][16] = 0xF4;
  EXPECT_EQ(GetLineModeBits(5), 1);
  g_PortSettings[4][16] = 0x0C;
  EXPECT_EQ(GetLineModeBits(5), 3);
  g_PortSettings[127][16] = 0x08;
  EXPECT_EQ(GetLineModeBits(128), 2);
  EXPECT_EQ(GetLineModeBits(0), 0);
  EXPECT_EQ(GetLineModeBits(129), 0);
}

struct NameCase {
  unsigned set;
  unsigned function;
  unsigned id;
  const char* name;
};

// No single offset yields the ids: 858 is 58, 899 is 49, 931 is 81 and 989 is 140. Id 0 goes with
// function 0 and with the entries named as unused.
const NameCase kNameCases[] = {
    {0, 0, 0, "機能なし"},        {0, 1, 1, "外線01"},          {0, 12, 12, "外線12"},
    {0, 13, 0, "(未使用)"},       {0, 810, 10, "FAX受信10"},    {0, 858, 58, "留守録通知8"},
    {0, 899, 49, "夜間切替DH"},   {0, 900, 50, "夜間切替00"},   {0, 911, 61, "夜間切替11"},
    {0, 931, 81, "ﾒｯｾｰｼﾞ3"},      {0, 933, 0, "(未使用)"},      {0, 945, 95, "不応答追っかけ"},
    {0, 950, 100, "転送/留守録"}, {0, 996, 147, "代理応答/切替"}, {0, 999, 150, "ｽﾀｰﾄ"},
    {1, 0, 0, "ｷﾉｳﾅｼ"},           {1, 8, 8, "CO,08"},           {1, 9, 0, "(ﾐｼﾖｳ)"},
    {1, 801, 0, "(ﾐｼﾖｳ)"},        {1, 935, 85, "ｻｲｾｲ1"},        {1, 966, 117, "ﾙｽﾛｸ ﾓﾆﾀ"},
    {1, 989, 140, "ﾘﾓｺﾝ4"},       {1, 997, 0, "(ﾐｼﾖｳ)"},
};

TEST(KeyFunctionTable, IdsAndNames) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.function));
    const KeyFunctionRecord* record = FindKeyFunction(c.set, c.function);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, c.id);
    // Names are stored as CP932, padded with spaces to 15 bytes, so lengths are counted after
    // conversion; half-width kana take one byte there but three in UTF-8.
    const std::string cp932 = platform::Utf8ToCp932(c.name);
    // A longer name has to stop the test here, because 15 - size below would wrap to a huge count.
    ASSERT_LE(cp932.size(), 15u);
    EXPECT_EQ(std::string(record->names[0], 15), cp932 + std::string(15 - cp932.size(), ' '));
  }
}

// Each set packs three ranges into one array: 0-69 from index 0, 800-899 from 70 and 900-999 from
// 170.
TEST(KeyFunctionTable, RecordsOnlyForTheThreeRanges) {
  for (unsigned d : {70u, 500u, 799u, 1000u}) EXPECT_EQ(FindKeyFunction(0, d), nullptr) << d;
  EXPECT_EQ(FindKeyFunction(2, 1), nullptr);
  EXPECT_EQ(FindKeyFunction(0, 69), &g_KeyFunctionTable[0][69]);
  EXPECT_EQ(FindKeyFunction(1, 800), &g_KeyFunctionTable[1][70]);
  EXPECT_EQ(FindKeyFunction(1, 900), &g_KeyFunctionTable[1][170]);
  for (const auto& set : g_KeyFunctionTable) {
    for (const KeyFunctionRecord& record : set) {
      // Lamp id 192 would be byte 63 + 192 = 255 of a port's row.
      EXPECT_LE(record.id, 192);
      for (int n = 1; n < 4; ++n) EXPECT_EQ(std::string(record.names[n], 15), std::string(15, ' '));
    }
  }
}

// Rows are indexed by key number, with row 0 for no key. Column 3 is the value seen as the lamp
// byte in the assignment tests.
TEST(KeyLampTable, ClassesAndLampValues) {
  EXPECT_EQ(g_KeyLampTable[0][0], 0);
  EXPECT_EQ(g_KeyLampTable[0][3], 0);
  for (unsigned k = 1; k <= 24; ++k) EXPECT_EQ(g_KeyLampTable[k][3], 0x80 + k - 1) << k;
  EXPECT_EQ(g_KeyLampTable[12][0], 0x1F);
  EXPECT_EQ(g_KeyLampTable[13][0], 0x24);
  EXPECT_EQ(g_KeyLampTable[20][0], 0x2F);
  EXPECT_EQ(g_KeyLampTable[24][0], 0x37);
  EXPECT_EQ(g_KeyLampTable[31][0], 0x0F);
  EXPECT_EQ(g_KeyLampTable[31][3], 0x99);
}

}  // namespace
