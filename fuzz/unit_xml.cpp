// A document of the main unit read by the XML reader, its elements handed
// out, its list converted to the PC's text file in both dialects, and that
// text converted back to the unit's documents. The same bytes, taken as the
// PC's text files, are split into the documents the unit fetches.
//
// Input: the document (or text file).

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "directory/data_file_format.h"
#include "directory/unit_xml.h"
#include "fuzz/fuzz_support.h"
#include "transfer/xml_reader.h"

namespace {

// The bytes as the data folder's sys-tan.txt, split into the documents
// sys-tan000.txt and sys-tan500.txt (what SplitSysTanFile writes), and as
// tel-tan.txt into its document.
void SplitTextFiles(std::string_view bytes) {
  for (const int firmware100 : {0, 1}) {
    std::istringstream sysText{std::string(bytes)};
    std::ostringstream out000;
    std::ostringstream out500;
    SysTanTextToXml(sysText, out000, out500, firmware100);
    std::istringstream telText{std::string(bytes)};
    std::ostringstream outTel;
    TelTanTextToXml(telText, outTel, firmware100);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SplitTextFiles(fuzz::Bytes(data, size));
  const auto path = fuzz::ScratchFolder() / "unit.xml";
  fuzz::WriteFile(path, fuzz::Bytes(data, size));
  CXmlReader reader;
  if (reader.Load(path) != 1) return 0;
  for (const char* tag : {"fw_ver", "dev_type", "password"}) reader.GetElementsByTagName(tag);

  const std::vector<std::string> systan = reader.GetElementsByTagName("systan");
  const std::vector<std::string> teltan = reader.GetElementsByTagName("teltan");
  // The data files begin with their header line.
  const std::string header = std::string(kDataFileHeaderLineBytes - 2, ' ') + "\r\n";
  for (const int firmware100 : {0, 1}) {
    std::stringstream sysText(header, std::ios::in | std::ios::out | std::ios::ate);
    std::stringstream telText(header, std::ios::in | std::ios::out | std::ios::ate);
    SysTanXmlToText(systan, sysText, firmware100);
    TelTanXmlToText(teltan, telText, firmware100);
    std::ostringstream out000;
    std::ostringstream out500;
    std::ostringstream outTel;
    SysTanTextToXml(sysText, out000, out500, firmware100);
    TelTanTextToXml(telText, outTel, firmware100);
  }
  return 0;
}
