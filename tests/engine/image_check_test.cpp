/*
 * Checks ImageFault(), which looks over the whole memory image, from two sides. One test types a
 * run of key sequences and expects an empty fault text after each. The other damages a consistent
 * image, one case at a time, and expects the exact text of the first fault found. The fixture
 * supplies that consistent image: zeroed, started up, with two dial numbers filed.
 */
#include "engine/image_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/bit_fields.h"
#include "engine/dial_number_index.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine_test_support.h"
#include "speed_dial_fixture.h"

namespace {

using engine_test::Type;
using speed_dial_test::SetEntry;

// Entries 3 ("20") and 7 ("100") filed at size code 1: words 599 and 600.
void FileTwoEntries() {
  // An index word holds the entry number plus 1, and 0 means unused. The order is by digits, not
  // by value or entry: "100" goes to word 599 as 8, "20" to word 600 as 4.
  SetEntry(3, "20");
  InsertDialNumberIndex(3, 2);
  SetEntry(7, "100");
  InsertDialNumberIndex(7, 2);
}

// The previous node goes into bytes 0-1 of the row, the next node into bytes 2-3.
void SetLink(std::uint8_t (&links)[1001][4], unsigned node, unsigned prev, unsigned next) {
  SetWordValue(static_cast<std::uint16_t>(prev), &links[node][0]);
  SetWordValue(static_cast<std::uint16_t>(next), &links[node][2]);
}

// The fault text must match in full, so it also pins the place that is reported.
struct DamageCase {
  const char* what;
  std::function<void()> damage;
  const char* fault;
};

class ImageCheckTest : public ::testing::Test {
 protected:
  // The image of a program just started: zero, then the start-up.
  void SetUp() override {
    ResetMemoryImage();
    InitMemoryImage();
    FileTwoEntries();
    ASSERT_EQ("", ImageFault());
  }
};

TEST_F(ImageCheckTest, KeysThatStoreNumbersResizeAndRenumberKeepTheImageConsistent) {
  // The image is not reset between sequences, so each one works on what the earlier ones left.
  for (const char* keys : {"*126012123#", "*126005999#", "*1260051#", "*12600512#", "*1202#", "*126989777#",
                           "*08210155#", "*0821022#", "*082999#", "*1201#", "*126000#", "*0230"}) {
    Type(keys);
    EXPECT_EQ("", ImageFault()) << keys;
  }
}

TEST_F(ImageCheckTest, NamesTheFirstDamage) {
  // The index is read upwards. In the gap case entry 3 stands in words 598 and 600, but the 0 in
  // word 599 is met before the repeat and is the fault named.
  const DamageCase cases[] = {
      {"line past its cells", [] { g_PortRecords[4].length = 28; }, "port 5: line length 28"},
      {"number not filed", [] { SetEntry(9, "3"); }, "dial-number index: entry 9 has a number and is not filed"},
      {"number filed without one", [] { SetEntry(3, ""); }, "dial-number index: entry 3 filed without a number"},
      {"filed twice", [] { SetWordValue(8, g_DialNumberIndex[598]); SetWordValue(8, g_DialNumberIndex[597]); },
       "dial-number index: entry 7 filed twice"},
      {"entry outside the size", [] { SetWordValue(601, g_DialNumberIndex[598]); },
       "dial-number index word 598: entry 600 outside the table"},
      {"word past the last", [] { SetWordValue(1, g_DialNumberIndex[601]); },
       "dial-number index word 601: past the last word, not 0"},
      {"gap between entries", [] { SetWordValue(0, g_DialNumberIndex[599]); SetWordValue(4, g_DialNumberIndex[598]); },
       "dial-number index word 599: 0 after a filed entry"},
      {"out of order", [] { SetWordValue(4, g_DialNumberIndex[599]); SetWordValue(8, g_DialNumberIndex[600]); },
       "dial-number index word 600: out of order"},
      {"name link outside the size", [] { SetLink(g_NameListLinks, 2, 601, 2); },
       "name list 2: link outside the table"},
      {"node outside the size linked", [] { SetLink(g_GroupNameListLinks, 700, 700, 700); },
       "name list of group 1 700: node outside the table linked"},
      {"name link one way", [] { SetLink(g_NameListLinks, 2, 5, 5); },
       "name list 2: neighbours do not link back"},
      {"bucket head outside the size", [] { SetWordValue(601, g_GroupBucketHeads[3][4]); },
       "name list of group 3: bucket word 4 outside the table"},
      {"port link outside the ports", [] { g_PortNumberListLinks[2 * 5] = 129; g_PortNumberListLinks[2 * 5 + 1] = 5; },
       "port number list: port 5: link outside the table"},
      {"port list head outside the ports", [] { g_PortNumberListLinks[258] = 129; },
       "port number list: head outside the table"},
  };
  for (const DamageCase& c : cases) {
    // Rebuilds the image, as damage left from the previous case could be reported first.
    SetUp();
    c.damage();
    EXPECT_EQ(c.fault, ImageFault()) << c.what;
  }
}

}  // namespace
