// The main unit's documents through the reader and the converters into the
// PC's text, and the PC's documents back through the reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "directory/unit_xml.h"
#include "platform/cp932.h"
#include "tests/transfer/temp_folder.h"
#include "transfer/xml_reader.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = VX_TEST_DATA;

std::string Cp(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

using Converter = void (*)(const std::vector<std::string>&, std::ostream&, int);

// What the converter writes for the elements `tag` of the document.
std::string Convert(const fs::path& document, const char* tag, Converter convert, int firmware100) {
  CXmlReader reader;
  EXPECT_EQ(reader.Load(document), 1);
  std::ostringstream out;
  convert(reader.GetElementsByTagName(tag), out, firmware100);
  return out.str();
}

TEST(UnitDocument, ConvertsToText) {
  const std::string sysColumns = Cp("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n");
  const std::string telColumns = Cp("収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n");
  struct Case {
    const char* fixture;
    const char* tag;
    Converter convert;
    int firmware100;
    std::string text;
  };
  const Case cases[] = {
      {"SysTanFirmware100.xml", "systan", SysTanXmlToText, 1,
       sysColumns + Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n002,0312345678,行ピダ表,ｷﾞｮｳ,02\r\n\r\n")},
      {"TextStartsWithTwoLineFeeds.xml", "systan", SysTanXmlToText, 1,
       sysColumns + Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n002,5678,鈴木,ｽｽﾞｷ,02\r\n\r\n")},
      {"TelTanOtherFirmware.xml", "teltan", TelTanXmlToText, 0,
       telColumns + Cp("101,980,1234,山田,ﾔﾏﾀﾞ\r\n128,998,5678,A&B,ｴｰ\r\n128,999,9,") + "\xFB\xFC" +
           Cp("橋,ﾀｶﾊｼ\r\n\r\n")},
      // A document without the element gives the column line and, for
      // sys-tan.txt, a CR LF.
      {"TelTanOtherFirmware.xml", "systan", SysTanXmlToText, 0, sysColumns + "\r\n"},
      {"SysTanFirmware100.xml", "teltan", TelTanXmlToText, 1, telColumns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.tag);
    EXPECT_EQ(Convert(kData / c.fixture, c.tag, c.convert, c.firmware100), c.text);
  }
}

using PcDocumentTest = TempFolderTest;

// The PC's documents are well-formed and give back the lines they were made of
// (names free of "s", which the firmware-1.00 dialect cannot carry).
TEST_F(PcDocumentTest, DocumentsReadBackAsTheirLines) {
  const std::string header = "202403030905" + std::string(178, ' ') + "\r\n";
  const std::string sysLines = "000,0312345678,A&B,&,03\r\n001,*#P-M,,,01\r\n";
  const std::string telLines = "101,980,1234,A&B,K\r\n128,998,,,\r\n128,999,9,&&,x\r\n";
  for (int firmware100 : {0, 1}) {
    SCOPED_TRACE(firmware100);
    {
      std::ofstream(folder_ / "sys-tan.txt", std::ios::binary) << header << "columns\r\n" << sysLines;
    }
    SplitSysTanFile(folder_, firmware100);
    EXPECT_EQ(Convert(folder_ / "sys-tan000.txt", "systan", SysTanXmlToText, firmware100),
              Cp("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n") + sysLines + "\r\n");

    std::istringstream in(header + "columns\r\n" + telLines);
    {
      std::ofstream out(folder_ / "tel-tan.xml", std::ios::binary);
      TelTanTextToXml(in, out, firmware100);
    }
    EXPECT_EQ(Convert(folder_ / "tel-tan.xml", "teltan", TelTanXmlToText, firmware100),
              Cp("収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n") + telLines + "\r\n");
  }
}

}  // namespace
