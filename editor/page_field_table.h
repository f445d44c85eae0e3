#pragma once
// The page-field table: for each value script of the browser editor ("...m.js")
// the names of its page's fields, in page order, as name patterns with ranges.
// The page's template names its form fields the same way, so a value script
// fills the fields in this order and a posted form comes back under these
// names.
//
// Field names begin with their kind:
//   h  a setting: "h", the program number, "_" and the digits of each key
//      field (an "s" after a key field: the single form of a first/last
//      range), then "n" and the data-field number when the number has more
//      than one data field: h009_101sn1, h003_11, h9400_0
//   s  a system speed-dial entry: "s", the entry in three digits, "n" 1-4
//      (number, name, kana name, "0" and the group digit): s000n1
//   t  a phone-book entry: "t", position, "_", entry 980-999, "n" 1-3
//      (number, name, kana name): t101_980n1
//   i92_ a one-touch key: position, "_", key 01-30, "n" 1-3 (display text,
//      function letter, value)
//   i14_ a key of a key page: position, "_", key 01-16, "_", page 1-8, "n"
//      1-2 (display text, code)
//   w  web settings, always empty
//
// A PageFieldSpec expands into names: every set of ranges in turn, each
// argument running from its first to its last value, order[0] the argument
// that varies fastest and order[argumentCount - 1] the slowest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PageFieldRange {
  std::uint16_t first;
  std::uint16_t last;  // included
  friend bool operator==(const PageFieldRange&, const PageFieldRange&) = default;
};

struct PageFieldSpec {
  // Conversions "%d" or "%0<width>d" ("%%" is a percent sign), one per
  // argument; without conversions the pattern is the literal name.
  std::string_view nameFormat;
  int setCount = 0;       // 0: nameFormat is one literal name
  int argumentCount = 0;  // 1..4 when setCount is above 0
  std::array<std::uint8_t, 4> order{};
  // setCount x argumentCount ranges: per set, per argument in argument order.
  std::vector<PageFieldRange> ranges;
};

struct PageFieldList {
  std::string scriptName;  // "16tansyuku_01m.js"
  std::vector<PageFieldSpec> specs;
};

inline constexpr std::size_t kPageScriptCount = 384;
// A field name is cut to this many characters.
inline constexpr std::size_t kFieldNameMax = 63;

// The table, built once on first use: 384 lists in the order of the script
// families.
const std::vector<PageFieldList>& PageFieldTable();
inline const std::vector<PageFieldList>& g_PageFieldTable = PageFieldTable();

// The list of a script name (exact, case-sensitive), or null.
const PageFieldList* FindPageFieldList(std::string_view scriptName);

// The program number of a setting name or its pattern: the three digits
// after the "h", four when the first is a "9" ("h9400_0" -> "9400").
std::string_view SettingProgramNumber(std::string_view name);

// chosen: the access codes (000, 083) are secrets: a page never shows them
// and takes them like passwords.
bool IsAccessCodeNumber(std::string_view number);

// The pattern filled with the arguments (those beyond its conversions are
// ignored), at most kFieldNameMax characters.
std::string FormatFieldName(std::string_view format, const std::array<int, 4>& arguments);

// Calls the callback for every name of the field list, in expansion order. A set
// whose range runs backwards (first above last) gives no names.
void ExpandFieldSpec(const PageFieldSpec& fieldSpec,
                     const std::function<void(std::string_view name)>& callback);
