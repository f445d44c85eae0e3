#include "directory/unit_xml.h"

#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string_view>

#include "directory/data_file_format.h"
#include "platform/cp932.h"
#include "platform/replace_file.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// The record end of the other dialect; the firmware-1.00 dialect ends a record
// with the two LF alone.
constexpr std::string_view kRecordEnd = ",\n\n";

// The line just before the last of a `teltan` text in the other dialect:
// extension position 128, speed-dial number 998.
constexpr std::string_view kLastButOnePosition = "128";
constexpr std::string_view kLastButOneNumber = "998";

// Records after which a document's list ends: the last of sys-tan000.txt and
// of sys-tan500.txt, the last of a full tel-tan.txt.
constexpr int kSysTanSplitRecord = 500;
constexpr int kSysTanLastRecord = 990;
constexpr int kTelTanLastRecord = 560;

// sys-tan.txt keeps the kanji name before the kana name.
constexpr std::string_view kSysTanColumnLine = kSystemColumnLineKanjiFirst;

// A downloaded tel-tan.txt names the kana name column first, unlike the
// phone-book files the PC writes; the reader skips the line either way.
// "収容位置,短縮番号,電話番号,カナ名称,漢字名称"
constexpr std::string_view kTelTanColumnLine =
    "\x8E\xFB\x97\x65\x88\xCA\x92\x75,\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,"
    "\x93\x64\x98\x62\x94\xD4\x8D\x86,\x83\x4A\x83\x69\x96\xBC\x8F\xCC,"
    "\x8A\xBF\x8E\x9A\x96\xBC\x8F\xCC";

// Bytes of the character at `i`: 2 for a lead byte followed by a trail byte,
// else 1 (a lone lead byte stands for itself). A byte below 0x40 is therefore
// always a character of its own.
size_t CharLength(std::string_view text, size_t i) {
  return (platform::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
          platform::IsCp932TrailByte(static_cast<unsigned char>(text[i + 1])))
             ? 2
             : 1;
}

// Byte offset of character `index` (counted from 0), npos when there is none.
size_t CharOffset(std::string_view text, size_t index) {
  size_t i = 0;
  for (; index > 0 && i < text.size(); --index) i += CharLength(text, i);
  return i < text.size() ? i : npos;
}

// Every single-byte character goes through map(c, out), which appends what
// replaces it; double-byte characters are copied as they stand.
template <typename Map>
std::string MapCharacters(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = CharLength(text, i);
    if (n == 2) {
      out.append(text.substr(i, 2));
    } else {
      map(text[i], out);
    }
    i += n;
  }
  return out;
}

// Left to right, without overlaps. Byte-wise, so `from` must be made of bytes
// below 0x40 (",", "&", LF), which are never part of a double-byte character.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t place = 0;
  for (size_t at; (at = text.find(from, place)) != npos; place = at + from.size()) {
    out.append(text.substr(place, at - place));
    out.append(to);
  }
  out.append(text.substr(place));
  return out;
}

// The separator after the three-digit extension position.
void ReplaceFourthCharacter(std::string& record, char with) {
  size_t at = CharOffset(record, 3);
  if (at != npos) record.replace(at, CharLength(record, at), 1, with);
}

bool IsLastButOneTelTanRecord(std::string_view record) {
  if (!record.starts_with(kLastButOnePosition)) return false;
  size_t at = CharOffset(record, 4);
  return at != npos && record.substr(at).starts_with(kLastButOneNumber);
}

// The records of a `teltan` text in the other dialect as CSV lines.
std::string TelTanRecordsToText(std::string_view text) {
  std::string result;
  size_t place = 0;
  bool last = false;  // the record at `place` is the last one
  while (place < text.size()) {
    size_t end = text.find(kRecordEnd, place);
    std::string record;
    if (end != npos) {
      record = text.substr(place, end - place);
    } else if (last) {
      // chosen: the last record, run to the end of the text, stops before the
      // line feeds that end the text (the reader keeps trailing white space);
      // nothing but line feeds there gives no record.
      record = text.substr(place);
      record.erase(record.find_last_not_of('\n') + 1);
      if (record.empty()) break;
    } else {
      break;  // the text ended before the last-but-one record
    }
    // chosen: a record longer than 127 bytes is converted whole like any other.
    bool lastButOne = IsLastButOneTelTanRecord(record);
    ReplaceFourthCharacter(record, ',');
    result += record;
    result += "\r\n";
    if (last || end == npos) break;
    place = end + kRecordEnd.size();
    last = lastButOne;
  }
  return result;
}

// --- Text files to documents ---

std::string DocumentHead(std::string_view list) { return "<root>\n\n<" + std::string(list) + ">\n\n"; }
std::string DocumentTail(std::string_view list) { return "</" + std::string(list) + ">\n\n</root>\n"; }

// Back to the start of the input, past the header line and the column line.
void SkipToDataLines(std::istream& in) {
  in.clear();
  in.seekg(0);
  for (int i = 0; i < 2; ++i) in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// The next line (read up to LF, its CR kept) that starts with a digit.
bool NextDataLine(std::istream& in, std::string& line) {
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') return true;
  }
  return false;
}

// One CSV line as a record; the CR at its end becomes the record end.
std::string MakeRecord(std::string line, bool teltan, int firmware100) {
  bool ended = !line.empty() && line.back() == '\r';
  if (ended) line.pop_back();
  if (firmware100) line = ReplaceAll(line, ",", "s");
  if (teltan) ReplaceFourthCharacter(line, '_');
  line = ReplaceAll(line, "&", "&amp;");
  if (ended) line += kRecordEnd;
  return line;
}

// The last record of a list ends with the two LF alone.
void DropRecordComma(std::string& record) {
  if (record.ends_with(kRecordEnd)) record.erase(record.size() - kRecordEnd.size(), 1);
}

}  // namespace

void SysTanXmlToText(const std::vector<std::string>& elements, std::ostream& out, int firmware100) {
  out << kSysTanColumnLine << "\r\n";
  if (!elements.empty()) {
    const std::string& text = elements.front();
    if (firmware100) {
      std::string csv = MapCharacters(text, [](char c, std::string& o) {
        if (c != ',') o += (c == 's') ? ',' : c;
      });
      out << ReplaceAll(csv, "\n\n", "\r\n");
    } else {
      out << ReplaceAll(text, kRecordEnd, "\r\n");
    }
  }
  out << "\r\n";
}

void TelTanXmlToText(const std::vector<std::string>& elements, std::ostream& out, int firmware100) {
  out << kTelTanColumnLine << "\r\n";
  if (elements.empty()) return;
  const std::string& text = elements.front();
  std::string result;
  if (firmware100) {
    std::string csv = MapCharacters(text, [](char c, std::string& o) {
      if (c != ',') o += (c == 's' || c == '_') ? ',' : c;
    });
    result = ReplaceAll(csv, "\n\n", "\r\n");
  } else {
    result = TelTanRecordsToText(text);
  }
  result += "\r\n";
  out << result;
}

int SysTanTextToXml(std::istream& in, std::ostream& out000, std::ostream& out500, int firmware100) {
  out000 << DocumentHead("systan");
  SkipToDataLines(in);
  std::ostream* out = &out000;
  int count = 0;
  for (std::string line; NextDataLine(in, line);) {
    std::string record = MakeRecord(std::move(line), false, firmware100);
    ++count;
    if (count == kSysTanSplitRecord || count == kSysTanLastRecord) DropRecordComma(record);
    *out << record;
    if (count == kSysTanSplitRecord) {
      out000 << DocumentTail("systan");
      out = &out500;
      out500 << DocumentHead("systan");
    }
  }
  if (count < kSysTanSplitRecord) {
    // sys-tan500.txt is written even without records, so that a file of an
    // earlier write is never sent in its place.
    out000 << DocumentTail("systan");
    out500 << DocumentHead("systan");
  }
  out500 << DocumentTail("systan");
  return 1;
}

int TelTanTextToXml(std::istream& in, std::ostream& out, int firmware100) {
  out << DocumentHead("teltan");
  SkipToDataLines(in);
  int count = 0;
  for (std::string line; NextDataLine(in, line);) {
    std::string record = MakeRecord(std::move(line), true, firmware100);
    if (++count == kTelTanLastRecord) DropRecordComma(record);
    out << record;
  }
  out << DocumentTail("teltan");
  return 1;
}

bool SplitSysTanFile(const std::filesystem::path& folder, int firmware100) {
  std::ifstream in(folder / "sys-tan.txt", std::ios::binary);
  std::ostringstream out000;
  std::ostringstream out500;
  SysTanTextToXml(in, out000, out500, firmware100);
  return platform::ReplaceFileContents(folder / "sys-tan000.txt", out000.view()) &&
         platform::ReplaceFileContents(folder / "sys-tan500.txt", out500.view());
}
