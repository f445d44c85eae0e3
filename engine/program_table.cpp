/*
 * Turns program numbers into indexes of a grouped record table and fills that table from the
 * session entries and the handler families. PositionFromDigits picks group and offset, and
 * IndexFromPosition checks the offset and adds the group's start. Typed lines and table assembly
 * share this path, so a record is stored at the index where a typed number looks for it. Assembly
 * lays down blank and group-end records, reserves the blank numbers and then adds each record
 * after checking it; a bad or duplicate definition prints a message and aborts the process.
 */
#include "engine/program_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/handler_family.h"

namespace {

// Group and offset of a program number, or group -1 when no group covers it.
struct GroupPosition {
  int group;
  // Not yet checked against the size of the group; IndexFromPosition does that.
  int offset;
};

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The digits' group and offset, by the rules of the main unit: the first
// digit (and for four-digit numbers the second and third) picks the group.
GroupPosition PositionFromDigits(std::string_view text) {
  // A place past the end of the text counts as a non-digit, so a short text is refused instead of
  // read beyond its end.
  auto digit = [&](std::size_t i) { return i < text.size() ? DigitValue(text[i]) : -1; };
  int first = digit(0);
  if (first != 9) {
    static constexpr int kGroupOfFirstDigit[10] = {0, 1, -1, 2, 3, 4, 5, 6, 7, -1};
    int second = digit(1), third = digit(2);
    // Must come before the lookup below, since a non-digit first character is -1 and would index
    // the array. Characters after the third are ignored.
    if (first < 0 || second < 0 || third < 0) return {-1, 0};
    return {kGroupOfFirstDigit[first], 10 * second + third};
  }
  int a = digit(1), b = digit(2), c = digit(3);
  if (a < 0 || b < 0 || c < 0) return {-1, 0};
  int n = 10 * b + c;
  switch (a) {
    case 1: return {8, n};
    // Splits 9200-9299 into five groups of twenty, 9 to 13: "9253" has b = 5 and n = 53, so it is
    // group 11, offset 53 - 40 = 13.
    case 2: return {9 + b / 2, n - 20 * (b / 2)};
    case 3: return {14, n};
    case 4:
      // 9400-9439, 9480-9489 and 9490-9499 are three separate groups, and the numbers between them
      // have none: "9491" is group 17, offset 1.
      if (b <= 3) return {15, n};
      if (b == 8) return {16, n - 80};
      if (b == 9) return {17, n - 90};
      return {-1, 0};
    case 5: return b <= 3 ? GroupPosition{18, n} : GroupPosition{-1, 0};
    default: return {-1, 0};
  }
}

std::uint16_t IndexFromPosition(GroupPosition position) {
  // The group is tested first so that -1 never indexes the group list. An offset equal to the
  // count would land on the group's end record.
  if (position.group < 0 || position.offset >= kProgramNumberGroups[position.group].count) {
    return kBlankRecordIndex;
  }
  return static_cast<std::uint16_t>(ProgramGroupStart(position.group) + position.offset);
}

// Inclusive ranges of numbers that keep the blank record. Assembly marks them as defined, so a
// record for one of them is refused as a duplicate until its number is taken out of this list.
constexpr ProgramNumberRange kBlankNumbers[] = {
    {"005", "006"},   {"008", "008"},   {"048", "049"},   {"060", "061"},   {"073", "073"},
    {"076", "076"},   {"079", "079"},   {"104", "109"},   {"118", "119"},   {"129", "129"},
    {"136", "136"},   {"146", "149"},   {"159", "159"},   {"169", "179"},   {"184", "184"},
    {"188", "188"},   {"304", "304"},   {"306", "309"},   {"319", "319"},   {"329", "329"},
    {"337", "339"},   {"353", "353"},   {"357", "358"},   {"363", "363"},   {"367", "369"},
    {"371", "371"},   {"388", "389"},   {"408", "409"},   {"415", "415"},   {"424", "424"},
    {"511", "519"},   {"603", "604"},   {"614", "614"},   {"630", "630"},   {"638", "639"},
    {"644", "649"},   {"661", "661"},   {"663", "669"},   {"674", "674"},   {"676", "676"},
    {"696", "697"},   {"715", "717"},   {"719", "719"},   {"722", "722"},   {"726", "726"},
    {"728", "729"},   {"803", "806"},   {"815", "815"},   {"822", "828"},   {"832", "839"},
    {"853", "858"},   {"9100", "9139"}, {"9210", "9211"}, {"9216", "9216"}, {"9220", "9221"},
    {"9244", "9250"}, {"9252", "9253"}, {"9263", "9268"}, {"9270", "9270"}, {"9273", "9274"},
    {"9280", "9280"}, {"9293", "9293"}, {"9295", "9297"}, {"9304", "9305"}, {"9310", "9310"},
    {"9328", "9331"}, {"9338", "9338"}, {"9340", "9361"}, {"9363", "9363"}, {"9366", "9378"},
    {"9380", "9391"}, {"9407", "9408"}, {"9414", "9418"}, {"9490", "9491"}, {"9505", "9509"},
    {"9535", "9537"},
};

// Fields: 0xMN = minimum M, maximum N digits (N 0 = 16).
constexpr ProgramNumberEntry kSessionNumbers[] = {
    // system clear: a two-digit code, then the confirmation
    {"007", {kRecordSystemClear, 0x01, {0x22}, 0, 61, 0, 0, 0}},
    // memory dump and patch: the key fields are not typed, the address follows
    {"023", {kRecordMemoryDump, 0x30, {0x11, 0x11, 0x44}, 3, kNoHandlerSlot, 0, 0, 0}},
    {"024", {kRecordMemoryPatch, 0x31, {0x11, 0x11, 0x44, 0x22}, 3, kNoHandlerSlot, 1, 0, 0}},
    // text entry: characters of two digit keys, at most 12 / 8
    {"679", {kRecordText, 0x11, {0x11, 0x1C}, 1, 127, 0, 0, 0}},
    {"721", {kRecordText, 0x11, {0x11, 0x18}, 1, 15, 1, 0, 0}},
    // hexadecimal data: "A"-"F" are digits of the data field
    {"9520", {kRecordHexData, 0x11, {0x11, 0x88}, 1, 174, 0, 0, 0}},
};

// Field shapes in use (0xMN as in the records).
constexpr std::uint8_t kKeyFieldShapes[] = {0x02, 0x03, 0x11, 0x14, 0x22, 0x33, 0x44};
// A new shape has to be listed here before a record can use it, or assembly aborts. 0x1C takes 1
// to 12 digits, 0x10 takes 1 to 16, and 0x0C may stay empty.
constexpr std::uint8_t kDataFieldShapes[] = {
    0x01, 0x02, 0x03, 0x04, 0x06, 0x0C, 0x11, 0x12, 0x14, 0x15, 0x16, 0x18, 0x19, 0x1A,
    0x1B, 0x1C, 0x10, 0x22, 0x23, 0x24, 0x33, 0x44, 0x45, 0x55, 0x66, 0x88, 0xCC};

constexpr std::uint8_t kRecordTypes[] = {kRecordPlain,       kRecordSystemClear, kRecordText,
                                         kRecordMemoryDump,  kRecordMemoryPatch, kRecordHexData};

template <std::size_t N>
bool Contains(const std::uint8_t (&list)[N], std::uint8_t value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Does not return, so the code after a failed check can rely on the value that was checked, such
// as an index inside the groups.
[[noreturn]] void Fail(const char* family, const char* number, const char* what) {
  std::fprintf(stderr, "program-number table: %s: %s: %s\n", family, number, what);
  std::abort();
}

// A well-formed number text: three digits not beginning with "9", or four
// beginning with "9".
bool IsNumberText(const char* text) {
  std::size_t length = std::strlen(text);
  // The exact length matters because PositionFromDigits ignores extra characters: "0071" would
  // otherwise resolve to the index of "007". An empty text fails here too.
  if (length != (text[0] == '9' ? 4u : 3u)) return false;
  return std::all_of(text, text + length, [](char c) { return DigitValue(c) >= 0; });
}

// The record's own consistency; answers what is wrong, or nullptr.
const char* RecordFault(const ProgramNumberRecord& r) {
  if (!Contains(kRecordTypes, r.type)) return "record type not in use";
  int keys = r.KeyFieldCount(), data = r.DataFieldCount();
  if (keys > 3) return "more than 3 key fields";
  if (data > 5) return "more than 5 data fields";
  // Key and data fields share the six field bytes, key fields first, so both single limits can
  // hold while the sum is still too large.
  if (keys + data > 6) return "more than 6 fields";
  for (int n = 1; n <= keys; ++n) {
    if (!Contains(kKeyFieldShapes, r.fields[n - 1])) return "key field shape not in use";
  }
  for (int n = keys + 1; n <= keys + data; ++n) {
    if (!Contains(kDataFieldShapes, r.fields[n - 1])) return "data field shape not in use";
    // Only the first data field needs a minimum above 0; later ones may be left empty.
    if (n == keys + 1 && r.FieldMinimum(n) == 0) return "first data field may be empty";
  }
  for (int n = keys + data + 1; n <= 6; ++n) {
    if (r.fields[n - 1] != 0) return "byte past the last field not 0";
  }
  // The resume field is a field number counted from 1, and 0 is allowed only without key fields.
  // "023" has three key fields and resumes at 3.
  if (keys == 0 ? r.resumeField != 0 : (r.resumeField < 1 || r.resumeField > keys)) {
    return "resume field not a key field";
  }
  bool memoryEntry = r.type == kRecordMemoryDump || r.type == kRecordMemoryPatch;
  // Memory dump and patch records must carry kNoHandlerSlot; other types need a slot from 0 to
  // 208.
  if (memoryEntry ? r.slot != kNoHandlerSlot : r.slot > 208) return "handler slot out of range";
  return nullptr;
}

// Who claimed a table index, kept for the duplicate message; a null family means that the index is
// still free.
struct Definition {
  const char* family;
  const char* number;
};

}  // namespace

std::uint16_t ProgramIndexFromText(std::string_view text) {
  return IndexFromPosition(PositionFromDigits(text));
}

std::uint16_t ProgramIndexFromLine(const PortRecord& record) {
  // The line has no terminating zero, so its length is passed explicitly. The cells behind the
  // number do no harm, as only the leading digits are read.
  return ProgramIndexFromText(std::string_view(record.line, PortRecord::kLineCells));
}

// Looks at the first cell alone, so the answer is settled once the first digit is typed.
std::uint8_t IsFourDigitNumber(const PortRecord& record) { return record.line[0] == '9' ? 1 : 0; }

std::span<const ProgramNumberRange> BlankProgramNumbers() { return kBlankNumbers; }

std::span<const ProgramNumberEntry> SessionProgramNumbers() { return kSessionNumbers; }

void AssembleProgramNumberTable(std::span<const HandlerFamily* const> families,
                                ProgramNumberTable& table) {
  // Earlier contents are lost, and a number that nobody defines keeps this blank record.
  table.fill(kBlankRecord);
  for (std::size_t g = 0; g < kProgramNumberGroups.size(); ++g) {
    // Sits one past the group's last number, where no program number can lead, because offsets
    // stay below the count.
    table[ProgramGroupStart(g) + kProgramNumberGroups[g].count] = kGroupEndRecord;
  }

  // Who defined each index: the blank numbers first, then every record.
  std::array<Definition, kProgramTableSize> defined{};
  for (const ProgramNumberRange& range : kBlankNumbers) {
    std::uint16_t first = ProgramIndexFromText(range.first);
    std::uint16_t last = ProgramIndexFromText(range.last);
    // The last test compares the index step with the numeric step, so that a range crossing into
    // another group is caught: "005" to "006" is 1 in both. The text checks come first, so atoi
    // sees only digits.
    if (!IsNumberText(range.first) || !IsNumberText(range.last) || first == kBlankRecordIndex ||
        last == kBlankRecordIndex || last < first ||
        last - first != std::atoi(range.last) - std::atoi(range.first)) {
      Fail("blank numbers", range.first, "range outside the groups");
    }
    for (std::size_t i = first; i <= last; ++i) defined[i] = {"blank numbers", range.first};
  }

  auto add = [&](const char* family, const ProgramNumberEntry& entry) {
    if (!IsNumberText(entry.number)) Fail(family, entry.number, "not a program number");
    std::uint16_t index = ProgramIndexFromText(entry.number);
    if (index == kBlankRecordIndex) Fail(family, entry.number, "number outside its group");
    if (defined[index].family != nullptr) {
      // Names the earlier owner in a line of its own, since the message of Fail has room only for
      // the new one.
      std::fprintf(stderr, "program-number table: %s: %s: also defined by %s\n", family,
                   entry.number, defined[index].family);
      Fail(family, entry.number, "number defined twice");
    }
    if (const char* fault = RecordFault(entry.record)) Fail(family, entry.number, fault);
    defined[index] = {family, entry.number};
    // Reached only when every check has passed, so a faulty record is never stored.
    table[index] = entry.record;
  };
  for (const ProgramNumberEntry& entry : kSessionNumbers) add("session entries", entry);
  // The order of the families does not change the finished table, only which of two clashing
  // families is named as the earlier one.
  for (const HandlerFamily* family : families) {
    for (const ProgramNumberEntry& entry : family->records) add(family->name, entry);
  }
}
