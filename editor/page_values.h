#pragma once
// Page values: the current value of every field of a browser page, read from
// the memory image in the order of the page-field table, each followed by ",".
// Settings are read by typing read commands into the session of port 129,
// phone-book entries from the entry stores (the edit copy while the duplicate
// check is on), programmable keys through their key texts. The value script
// of a page passes this text to the template's InitElements.
//
// Runs on the browser editor's worker inside the application's critical
// section: the engine's port 129 and the entry stores are not locked here.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr int kKeySetValueMax = 5;

// The values read for one key set (the field name up to its "n").
struct KeySetValues {
  int count = 0;
  std::array<std::string, kKeySetValueMax> values;
};

// The key sets read so far in one page build; each is read once.
class PageValueCache {
 public:
  // The values of the name's key set, read when the set is met first.
  const KeySetValues& ValuesOf(std::string_view name);
  // How many key sets were read.
  std::size_t ReadCount() const { return sets_.size(); }

 private:
  std::unordered_map<std::string, KeySetValues> sets_;
};

// The name up to its "n" (the whole name when it has none).
std::string_view FieldKeySet(std::string_view name);
// The digit after the name's "n" minus 1, or 0 for a name without "n".
int FieldValueIndex(std::string_view name);

struct ReadCommand {
  std::string command;  // "*009101##"
  int dataField = 0;    // the digit after "n", 0 for a name without one
};

// A setting's read command: "*", the name from its second character with
// every "_" dropped and every "s" made "#", and "#" at the "n" or the end:
// h009_101sn1 gives *009101## and data field 1, h003_11 gives *00311#.
ReadCommand FieldNameToReadCommand(std::string_view name);

// The values on a display line after a read: the text after "=" (after the
// "-" that ends the key fields, when one stands before the first "c" or "P")
// up to the first "c", split at every ",". Nothing when the line has no "="
// or no "c".
std::optional<std::vector<std::string>> SplitDisplayValues(std::string_view line);

// Runs the read command at the port and splits its line; nothing when the
// command is refused ("--P") or the line holds no value.
std::optional<std::vector<std::string>> ReadSettingValues(unsigned port, std::string_view command);

// Reads the values of the name's key set into values (at most five; more are
// ignored) and answers their count:
//   h    the read at port 129; a failed read gives as many empty values as
//        the program number has data fields. A single value for a name with
//        a data-field number is cut into the data fields when they all have
//        fixed digit counts that add up to its length (160 reads flag 1 and
//        value 16 as "116"); any other stands at every index up to that
//        count.
//        The access codes (000, 083) are never read: they give empty values.
//   s    number, name, kana name, "0" and the group digit; empty values for
//        an entry the memory size does not hold
//   t    number, name, kana name; empty values as for s
//   i92  the key's display text without its last character, the function
//        letter (empty for "A") and the value
//   i14  the display text without its last character and the code with its
//        "," made "_"
//   any other kind: one empty value
int ReadFieldValues(std::string_view name, KeySetValues& values);

// Appends the value at the name's index (empty when its key set has fewer
// values) and "," to output.
void AppendPageValue(std::string_view name, PageValueCache& cache, std::string& output);

// Appends every value of the named page, each followed by ",", without
// clearing output first; answers the number of specs expanded, 0 (appending
// nothing) for a script name the table lacks.
int BuildPageValues(std::string_view scriptName, std::string& output);

// The text of a value script: InitElements("values"); with no line end. The
// values are escaped for a double-quoted script string, so that no stored
// text can end the string or the script: a double or single quote, a
// backslash, "<", ">" and control bytes become \xHH; a double-byte character
// whose second byte is a backslash becomes \uHHHH, and a lead byte without
// its second byte \uFFFD. Other bytes, Shift-JIS characters included, stand
// as they are.
std::string PageScriptText(std::string_view values);
