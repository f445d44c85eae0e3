#pragma once
// Applying a posted form ("application/x-www-form-urlencoded") of a browser
// page to the memory image. The body is a run of name "=" value pairs joined
// by "&", values URL-encoded; each name says where its value goes:
//
//   h<number>[_<key>[s]]...[n<d>]   a setting, typed as a write command at
//                                   port 1 (key + "s": the range key..key)
//   s<entry>n<d>                    system speed-dial entry, d 1-4: number,
//                                   kanji name, kana name, group
//   t<position>_<entry>n<d>         phone-book entry, d 1-3: number, kanji
//                                   name, kana name
//   i92_<position>_<key>n<d>        one-touch key: letter, then value
//   i14_...n<d>                     key-page key: code (letter "_" value)
//   anything else                   passed over
//
// Fields with "n" indexes come in groups of one key set: the group of a field
// of index d is that field and the fields of the same name with the indexes
// d+1, d+2, ... that follow it.
//
// The body is outside input: every text is bounded, a command or key text
// longer than the work buffer is not applied, and a value is typed only as
// the keys a data field takes ("0"-"9", "A"-"F"), so that no field can end,
// edit or start a command of its own.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/program_table.h"

// Characters of a command or key text, with the NUL (kCommandBufferSize).
inline constexpr std::size_t kFormWorkBufferSize = 64;

// The data-field formats of one program number: each field is written
// right-aligned to its width with blanks and cut to its precision.
struct FieldFormat {
  int width = 0;
  int precision = 0;
  friend bool operator==(const FieldFormat&, const FieldFormat&) = default;
};

struct FieldFormats {
  static constexpr int kMaxDataFields = 5;
  int keyFields = 0;
  int dataFields = 0;
  FieldFormat data[kMaxDataFields]{};
  // The first data field, not the last one, whose minimum is below its
  // maximum (its width is the maximum); -1 when there is none.
  int variableField = -1;
  int variableMinimum = 0;
  friend bool operator==(const FieldFormats&, const FieldFormats&) = default;
};

// Applies every field of the body to the memory image; the body ends at its
// first NUL byte. Clears the duplicate list and its count first; the checked
// entry stores may fill it. Answers the number of walk steps.
int ApplyFormPost(std::string_view body);

// The formats of a program number ("013", "9401"): width = minimum digits,
// precision = maximum digits (16 for a maximum of 0). A number the table lacks
// has no fields.
FieldFormats BuildFieldFormats(std::string_view programNumber);
FieldFormats FieldFormatsOf(const ProgramNumberRecord& record);

// Decodes the value that starts the text, up to the first of "&", "=", ",",
// "<", ">", CR, LF, TAB or the end: "%" and two characters give one byte, "+"
// a blank. At most limit bytes are kept; a decoded NUL ends the value.
std::string UrlDecodeValue(std::string_view text, std::size_t limit);
// The same for a name of at most 20 bytes; a final Shift-JIS lead byte left
// without its second byte is dropped.
std::string UrlDecodeShort(std::string_view text);

// "*", the program number and the keys of a setting name: the characters
// after "h" up to the "n", "_" dropped, a key followed by "s" written twice.
// Any character other than a digit becomes a blank (a key that types nothing).
std::string FieldNameToCommand(std::string_view name);

// Appends the data-field values (URL-encoded, one per data field) to a
// command: each decoded to at most 16 characters and written through its
// format. The variable field ends the command when its value is no longer
// than its minimum, written as it stands; a variable second field with a
// minimum of 0 is left out, with the rest, when the first value is 0.
// A field without a value in values counts as empty.
void AppendFieldValues(std::string& command, const FieldFormats& formats,
                       std::span<const std::string_view> values);
