/*
 * Builds, once per run, a table that gives each page script the ordered names of its form fields,
 * and turns the compact patterns stored there back into single names. Rows are written as
 * printf-like patterns with number ranges, partly as literal tables and partly computed in loops;
 * a check then aborts the program on a malformed row. After that the table is only read: a caller
 * finds a script's list by name and passes each spec to ExpandFieldSpec, which counts through the
 * ranges and calls back with one name at a time. The order of sets and arguments decides the order
 * of the names, so it is part of the data.
 */
#include "editor/page_field_table.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

namespace {

// A conversion of a name pattern at format[i] ("%"): its width and whether
// it pads with zeros; the length of the conversion text, 0 for "%%" or a
// malformed one.
struct Conversion {
  // Counts from the "%" up to and including the "d", so "%03d" gives 4. Callers skip length - 1
  // characters and leave the last step to their own loop increment.
  std::size_t length = 0;
  // A minimum, as in printf: a longer number is written in full. 0 when the pattern names no
  // width, which means no padding.
  int width = 0;
  bool zeros = false;
};

// Accepts only "%", an optional "0", optional width digits and "d". For "%03d" the zero sets
// zeros, the 3 becomes the width and the length is 4; for "%d" the width stays 0 and the length is
// 2. ConversionCount and FormatFieldName both go through here, so they agree on what takes an
// argument.
Conversion ReadConversion(std::string_view format, std::size_t i) {
  Conversion c;
  std::size_t j = i + 1;
  if (j < format.size() && format[j] == '0') {
    // Only a leading zero is the padding flag. A zero after another digit belongs to the width, so
    // "%10d" means width 10 padded with spaces.
    c.zeros = true;
    ++j;
  }
  while (j < format.size() && format[j] >= '0' && format[j] <= '9') c.width = c.width * 10 + (format[j++] - '0');
  // The length is set only when the closing "d" is found. Until then it stays 0, which tells the
  // caller to treat the "%" as plain text, even if width digits were read.
  if (j < format.size() && format[j] == 'd') c.length = j - i + 1;
  return c;
}

// Tells how many arguments a pattern takes: "h000" gives 0, "h009_%03dsn%d" gives 2. FieldsOrdered
// uses the number to cut the flat range list into sets, and CheckTable counts again to verify the
// result.
int ConversionCount(std::string_view format) {
  int count = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // The second "%" has to be skipped as well; otherwise "%%d" would be counted as an escaped
    // percent followed by a conversion.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    const Conversion c = ReadConversion(format, i);
    if (c.length > 0) {
      ++count;
      // Leaves i on the closing "d", and the loop's own increment moves past it.
      i += c.length - 1;
    }
  }
  return count;
}

// A field list whose ranges are given per set in argument order, nested as order
// says. No ranges (or no conversions): a literal name.
PageFieldSpec FieldsOrdered(std::string_view format, std::array<std::uint8_t, 4> order,
                          std::initializer_list<PageFieldRange> ranges) {
  PageFieldSpec fieldSpec;
  fieldSpec.nameFormat = format;
  const int count = ConversionCount(format);
  // setCount stays 0 here, which ExpandFieldSpec takes as the sign of a literal name. A pattern
  // that has conversions but was given no ranges also leaves this way, and CheckTable then rejects
  // it because its conversion count is not 0.
  if (count == 0 || ranges.size() == 0) return fieldSpec;
  fieldSpec.argumentCount = count;
  // One set is one range per conversion. "h009_%03dsn%d" with four ranges gives 4 / 2 = 2 sets:
  // 101-110 with 1-4, then 113-128 with 1-4. The division drops a remainder, so a forgotten range
  // does not show here; CheckTable finds it by comparing setCount * count with the number of
  // ranges.
  fieldSpec.setCount = static_cast<int>(ranges.size()) / count;
  // order[0] is the index of the argument that varies fastest, order[1] the next, and so on. Only
  // the first count places are used.
  fieldSpec.order = order;
  fieldSpec.ranges = ranges;
  return fieldSpec;
}

// The last argument varies fastest (the "n" index after the keys, the last
// key before the first).
PageFieldSpec Fields(std::string_view format, std::initializer_list<PageFieldRange> ranges = {}) {
  std::array<std::uint8_t, 4> order{};
  const int count = ConversionCount(format);
  // Fills the order with the argument indexes counting down: two conversions give {1, 0}, three
  // give {2, 1, 0}. The bound of 4 keeps a pattern with too many conversions from writing past the
  // array; CheckTable rejects such a pattern later.
  for (int k = 0; k < count && k < 4; ++k) order[k] = static_cast<std::uint8_t>(count - 1 - k);
  return FieldsOrdered(format, order, ranges);
}

// The result is the key under which FindPageFieldList finds the list. Two digits are a minimum, so
// page 4 of "18nandemo" gives "18nandemo_04m.js" and page 104 gives "18nandemo_104m.js". snprintf
// cuts the name at 31 characters, which leaves ample room for the family names used below.
std::string ScriptName(const char* family, int page) {
  char name[32];
  std::snprintf(name, sizeof name, "%s_%02dm.js", family, page);
  return name;
}

// Extension positions of the one-touch and key pages: 101-110, then 113-128.
std::uint16_t KeyPagePosition(int page) {
  // The offset changes by two after page 10 because 111 and 112 are left out: page 10 gives 110,
  // page 11 gives 113 and page 26 gives 128. The function expects pages 1 to 26.
  return static_cast<std::uint16_t>(page <= 10 ? 100 + page : 102 + page);
}

// The settings pages: patterns of kind "h" in the order of each template's
// form fields.
// chosen: every program number with settings is on one page; the numbers of
// each family of pages follow in ascending order, split where the page sizes
// come out even. Left out: the system clear (007), the memory dump and patch
// (023, 024), the text entries (679, 721), the key assignment (030; the
// one-touch pages set the keys), the memory size (120) and the system
// speed-dial numbers (126), which the main dialog and the phone-book pages
// own, the number lookup (010), the list clear (029), the card-slot flag
// whose read always refuses (9269), and 034 and 086, whose two modes share
// one store: a page shows both and posts both in turn, so the second row
// undoes a change typed into the first unless the user empties it.
void AddSettingsPages(std::vector<PageFieldList>& table) {
  // Ranges are grouped by conversion count: with one conversion {{101, 110}, {113, 128}} is two
  // sets, with two conversions it would be a single set. Letters such as the "s" and "n" in
  // "h009_%03dsn%d" are literal parts of the name. The h185 row puts its first argument fastest
  // and splits it into blocks of five, so its names run h185_01n1 to h185_05n1, then h185_01n2 to
  // h185_05n2, before the block from 06 starts. Merging those blocks into one range would change
  // the order.
  const PageFieldList pages[] = {
      {"01hosyu_01m.js",
       {
           Fields("h000"),
           Fields("h001_%d", {{1, 2}}),
           Fields("h002"),
           Fields("h003_%02d", {{0, 0}, {11, 15}}),
           Fields("h009_%03dsn%d", {{101, 110}, {1, 4}, {113, 128}, {1, 4}}),
       }},
      {"01hosyu_02m.js",
       {
           Fields("h004_%02d", {{0, 2}, {9, 9}, {90, 90}, {98, 99}}),
           Fields("h011_%02d", {{11, 16}}),
           Fields("h012_%03d", {{101, 110}, {113, 128}}),
       }},
      {"01hosyu_03m.js",
       {
           Fields("h013_%02ds", {{1, 12}}),
           Fields("h014_%02d", {{1, 12}}),
           Fields("h015_%02d", {{1, 12}}),
       }},
      {"01hosyu_04m.js",
       {
           Fields("h016_%02ds", {{1, 16}}),
           Fields("h017_%02d", {{0, 2}}),
           Fields("h018_%02d", {{0, 2}}),
           Fields("h019_%02d", {{1, 4}}),
           Fields("h020_%02d", {{0, 1}, {90, 91}}),
           Fields("h021"),
           Fields("h022"),
           Fields("h025"),
           Fields("h026_%02ds", {{1, 12}}),
       }},
      {"01hosyu_05m.js",
       {
           Fields("h027"),
           Fields("h028"),
           Fields("h031"),
           Fields("h032"),
           Fields("h033"),
           Fields("h035_%d", {{1, 3}}),
           Fields("h036"),
           Fields("h037"),
           Fields("h038"),
           Fields("h039"),
           Fields("h040_%02ds", {{1, 12}}),
           Fields("h041_%02ds", {{1, 12}}),
       }},
      {"01hosyu_06m.js",
       {
           Fields("h042_%02ds", {{1, 12}}),
           Fields("h043_%02ds", {{1, 12}}),
           Fields("h044"),
           Fields("h045"),
           Fields("h046"),
           Fields("h047"),
           Fields("h050_%d", {{1, 5}}),
           Fields("h051_%d", {{1, 5}}),
       }},
      {"01hosyu_07m.js",
       {
           Fields("h052_%d", {{1, 5}}),
           Fields("h053"),
           Fields("h054"),
           Fields("h055"),
           Fields("h056"),
           Fields("h057"),
           Fields("h058"),
           Fields("h059"),
           Fields("h062"),
           Fields("h063"),
           Fields("h064"),
           Fields("h065"),
           Fields("h066_%02ds", {{1, 12}}),
           Fields("h067_%02ds", {{1, 12}}),
       }},
      {"01hosyu_08m.js",
       {
           Fields("h068_%02ds", {{1, 12}}),
           Fields("h069_%02ds", {{1, 12}}),
           Fields("h070_%02ds", {{1, 12}}),
       }},
      {"01hosyu_09m.js",
       {
           Fields("h071_%02ds", {{1, 12}}),
           Fields("h072_%02ds", {{1, 12}}),
           Fields("h074"),
           Fields("h075"),
           Fields("h077"),
           Fields("h078"),
           Fields("h080_%d", {{0, 9}}),
       }},
      {"01hosyu_10m.js", {Fields("h081_%02d", {{0, 23}, {27, 53}})}},
      {"02system_01m.js",
       {
           Fields("h082_%03d", {
                {101, 110}, {113, 128}, {601, 608}, {700, 707},
                {716, 727}, {739, 756}, {781, 792}, {821, 821}
            }),
           Fields("h083"),
       }},
      {"02system_02m.js", {Fields("h084_%02d_%02d", {{1, 11}, {1, 16}})}},
      {"02system_03m.js", {Fields("h085_%dn%d", {{0, 6}, {1, 3}}), Fields("h087"), Fields("h088")}},
      {"02system_04m.js", {Fields("h089_%02d", {{1, 40}})}},
      {"02system_05m.js",
       {
           Fields("h090_%02d", {{1, 12}}),
           Fields("h091"),
           Fields("h092"),
           Fields("h093"),
           Fields("h094"),
           Fields("h095"),
           Fields("h096"),
           Fields("h097"),
           Fields("h098_%d", {{1, 8}}),
           Fields("h099_%02dn%d", {{1, 11}, {1, 2}}),
       }},
      {"03gaisen_01m.js",
       {
           Fields("h100_%02ds", {{1, 12}}),
           Fields("h101_%02dsn%d", {{1, 12}, {1, 2}}),
           Fields("h102_%02ds", {{1, 12}}),
           Fields("h103_%02d", {{1, 20}}),
       }},
      {"03gaisen_02m.js",
       {
           Fields("h110_%02ds_%d", {{1, 12}, {1, 6}}),
           Fields("h111_%03ds", {{101, 110}, {113, 128}}),
           Fields("h112_%02ds", {{1, 12}}),
       }},
      {"03gaisen_03m.js", {Fields("h113_%03ds_%d", {{101, 110}, {1, 6}, {113, 128}, {1, 6}})}},
      {"03gaisen_04m.js",
       {
           Fields("h114_%03ds", {{101, 110}, {113, 128}}),
           Fields("h115"),
           Fields("h116_%03ds", {{101, 110}, {113, 128}}),
           Fields("h117_%02ds_%d", {{1, 12}, {1, 6}}),
       }},
      {"03gaisen_05m.js",
       {
           Fields("h121"),
           Fields("h122"),
           Fields("h123"),
           Fields("h124"),
           Fields("h125"),
           Fields("h127_%03ds", {{101, 110}, {113, 128}}),
           Fields("h128_%03ds", {{101, 110}, {113, 128}}),
           Fields("h130"),
           Fields("h131"),
           Fields("h132"),
           Fields("h133"),
           Fields("h134"),
           Fields("h135_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"03gaisen_06m.js",
       {
           Fields("h137"),
           Fields("h138"),
           Fields("h139_%03ds", {{101, 110}, {113, 128}}),
           Fields("h140_%03dsn%d", {{101, 110}, {1, 2}, {113, 128}, {1, 2}}),
       }},
      {"03gaisen_07m.js", {Fields("h141_%02d", {{1, 32}}), Fields("h142_%02d", {{1, 64}})}},
      {"03gaisen_08m.js",
       {
           Fields("h143"),
           Fields("h144"),
           Fields("h145_%02ds", {{1, 12}}),
           Fields("h150_%d", {{0, 9}}),
           Fields("h151_%d", {{0, 9}}),
           Fields("h152_%d", {{0, 9}}),
           Fields("h153_%d", {{0, 9}}),
           Fields("h154"),
           Fields("h155"),
           Fields("h156"),
           Fields("h157"),
           Fields("h158"),
       }},
      {"03gaisen_09m.js", {Fields("h160_%02ds_%dn%d", {{1, 12}, {1, 8}, {1, 2}})}},
      {"03gaisen_10m.js", {Fields("h161_%02dn%d", {{1, 32}, {1, 2}}), Fields("h162_%02d", {{1, 32}})}},
      {"03gaisen_11m.js",
       {
           Fields("h163"),
           Fields("h164"),
           Fields("h165_%02dn%d", {{1, 16}, {1, 2}}),
           Fields("h166_%02dn%d", {{1, 16}, {1, 2}}),
       }},
      {"03gaisen_12m.js",
       {
           Fields("h167_%02ds_%dn%d", {{1, 12}, {1, 4}, {1, 2}}),
           Fields("h168_%02d", {{1, 32}}),
       }},
      {"03gaisen_13m.js", {Fields("h180_%03ds_%02d", {{101, 110}, {1, 12}, {113, 128}, {1, 12}})}},
      {"03gaisen_14m.js",
       {
           Fields("h181"),
           Fields("h182"),
           Fields("h183_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"03gaisen_15m.js",
       {
           FieldsOrdered("h185_%02dn%d", {0, 1}, {
                {1, 5}, {1, 2}, {6, 10}, {1, 2}, {11, 15}, {1, 2}, {16, 20}, {1, 2},
                {21, 25}, {1, 2}, {26, 30}, {1, 2}, {31, 35}, {1, 2}, {36, 40}, {1, 2},
                {41, 45}, {1, 2}, {46, 50}, {1, 2}, {51, 55}, {1, 2}, {56, 60}, {1, 2},
                {61, 65}, {1, 2}, {66, 70}, {1, 2}, {71, 75}, {1, 2}, {76, 80}, {1, 2}
            }),
           Fields("h186"),
           Fields("h187"),
           Fields("h189"),
       }},
      {"04gaisen_01m.js", {Fields("h300_%02dsn%d", {{1, 12}, {1, 2}})}},
      {"04gaisen_02m.js", {Fields("h301_%02dsn%d", {{1, 48}, {1, 2}})}},
      {"04gaisen_03m.js", {Fields("h302"), Fields("h303_%03ds", {{101, 110}, {113, 128}})}},
      {"04gaisen_04m.js", {Fields("h305_%03ds_%02d", {{101, 110}, {1, 10}, {113, 128}, {1, 10}})}},
      {"04gaisen_05m.js", {Fields("h310_%03ds_%02d", {{101, 110}, {1, 12}, {113, 128}, {1, 12}})}},
      {"04gaisen_06m.js", {Fields("h311_%03ds_%02d", {{101, 110}, {1, 12}, {113, 128}, {1, 12}})}},
      {"04gaisen_07m.js", {Fields("h312_%03ds_%02d", {{101, 110}, {1, 48}, {113, 128}, {1, 48}})}},
      {"04gaisen_08m.js", {Fields("h313_%03ds_%02d", {{101, 110}, {1, 48}, {113, 128}, {1, 48}})}},
      {"04gaisen_09m.js",
       {
           Fields("h314_%d", {{1, 4}}),
           Fields("h315_%03ds", {{101, 110}, {113, 128}}),
           Fields("h316_%d", {{1, 2}}),
           Fields("h317"),
           Fields("h318"),
           Fields("h320_%02ds", {{1, 12}}),
           Fields("h321_%02ds", {{1, 48}}),
       }},
      {"04gaisen_10m.js",
       {
           Fields("h322"),
           Fields("h323_%02dsn%d", {{1, 12}, {1, 2}}),
           Fields("h324"),
           Fields("h325_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"04gaisen_11m.js",
       {
           Fields("h326_%03ds", {{101, 110}, {113, 128}}),
           Fields("h327_%02ds", {{1, 12}}),
           Fields("h328_%d", {{1, 4}}),
           Fields("h330"),
           Fields("h331_%02dsn%d", {{1, 12}, {1, 2}}),
       }},
      {"04gaisen_12m.js", {Fields("h332_%02dsn%d", {{1, 48}, {1, 2}})}},
      {"04gaisen_13m.js",
       {
           Fields("h333_%02dsn%d", {{1, 12}, {1, 2}}),
           Fields("h334_%02dsn%d", {{1, 48}, {1, 2}}),
       }},
      {"04gaisen_14m.js",
       {
           Fields("h335_%d", {{1, 8}}),
           Fields("h336"),
           Fields("h340_%02d", {{1, 11}}),
           Fields("h341"),
           Fields("h342"),
           Fields("h343"),
           Fields("h344"),
           Fields("h345"),
           Fields("h346"),
           Fields("h347"),
           Fields("h348"),
           Fields("h349"),
           Fields("h350"),
       }},
      {"04gaisen_15m.js", {Fields("h351_%02dn%d", {{1, 28}, {1, 3}})}},
      {"04gaisen_16m.js",
       {
           Fields("h352"),
           Fields("h354"),
           Fields("h355_%02d", {{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}, {11, 11}}),
           Fields("h356_%02d_%d", {
                {1, 1}, {1, 3}, {3, 3}, {1, 3}, {5, 5}, {1, 3}, {7, 7}, {1, 3},
                {9, 9}, {1, 3}, {11, 11}, {1, 3}
            }),
           Fields("h359_%02ds", {{1, 48}}),
           Fields("h360n%d", {{1, 2}}),
       }},
      {"04gaisen_17m.js", {Fields("h361_%02d_%d", {{1, 48}, {1, 2}})}},
      {"04gaisen_18m.js", {Fields("h362_%02d_%02d", {{1, 7}, {1, 30}})}},
      {"04gaisen_19m.js",
       {
           Fields("h364_%03ds", {{101, 110}, {113, 128}}),
           Fields("h365_%02ds", {{1, 48}}),
       }},
      {"04gaisen_20m.js", {Fields("h366_%03ds_%02d", {{101, 110}, {1, 48}, {113, 128}, {1, 48}})}},
      {"04gaisen_21m.js",
       {
           Fields("h370_%02d", {{1, 10}}),
           Fields("h372"),
           Fields("h373"),
           Fields("h374"),
           Fields("h375"),
           Fields("h376"),
           Fields("h377"),
           Fields("h378_%02d", {{1, 12}}),
           Fields("h379_%02d", {{1, 48}}),
       }},
      {"04gaisen_22m.js",
       {
           Fields("h380"),
           Fields("h381_%02d", {{1, 11}}),
           Fields("h382_%02d", {{1, 11}}),
           Fields("h383_%02d", {{1, 11}}),
           Fields("h384_%02d", {{1, 11}}),
           Fields("h385_%02d", {{1, 11}}),
           Fields("h386"),
       }},
      {"04gaisen_23m.js",
       {
           Fields("h387_%03ds", {{101, 110}, {113, 128}}),
           Fields("h390_%02d", {{1, 11}}),
           Fields("h391_%02d", {{1, 11}}),
           Fields("h392"),
           Fields("h393_%02d", {{1, 11}}),
       }},
      {"04gaisen_24m.js", {Fields("h394_%02d", {{1, 11}}), Fields("h395_%02d_%d", {{1, 11}, {0, 3}})}},
      {"04gaisen_25m.js",
       {
           Fields("h396_%02d_%d", {{1, 11}, {0, 3}}),
           Fields("h400_%02d", {{1, 11}}),
           Fields("h401_%02d", {{1, 11}}),
       }},
      {"04gaisen_26m.js",
       {
           Fields("h402_%02d", {{1, 11}}),
           Fields("h403_%02d", {{1, 11}}),
           Fields("h404_%02dn%d", {{1, 11}, {1, 3}}),
           Fields("h405"),
           Fields("h406"),
           Fields("h407"),
           Fields("h410_%02ds", {{1, 12}}),
       }},
      {"04gaisen_27m.js",
       {
           Fields("h411"),
           Fields("h412"),
           Fields("h413"),
           Fields("h414_%03ds", {{101, 110}, {113, 128}}),
           Fields("h416"),
           Fields("h417"),
           Fields("h418"),
           Fields("h419_%03ds", {{101, 110}, {113, 128}}),
           Fields("h420"),
       }},
      {"04gaisen_28m.js",
       {
           Fields("h421_%03ds", {{101, 110}, {113, 128}}),
           Fields("h422_%dn%d", {{1, 4}, {1, 2}}),
           Fields("h423_%02d", {{1, 40}}),
           Fields("h425"),
       }},
      {"05gaisen_01m.js",
       {
           Fields("h500_%03ds", {{101, 110}, {113, 128}}),
           Fields("h501_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"05gaisen_02m.js",
       {
           Fields("h502"),
           Fields("h503"),
           Fields("h504_%02d", {{1, 11}}),
           Fields("h505"),
           Fields("h506_%03ds", {{101, 110}, {113, 128}}),
           Fields("h507"),
           Fields("h508"),
           Fields("h509"),
           Fields("h510"),
       }},
      {"05gaisen_03m.js",
       {
           Fields("h520_%03ds", {{101, 110}, {113, 128}}),
           Fields("h521"),
           Fields("h522"),
           Fields("h523_%03ds", {{101, 110}, {113, 128}}),
           Fields("h524"),
       }},
      {"06gaisen_01m.js",
       {
           Fields("h600_%02dsn%d", {{1, 12}, {1, 2}}),
           Fields("h601_%02dn%d", {{1, 11}, {1, 3}}),
           Fields("h602"),
           Fields("h605_%02d", {{1, 11}}),
           Fields("h606_%02d", {{1, 11}}),
           Fields("h607"),
           Fields("h608_%02d", {{1, 11}}),
           Fields("h609"),
           Fields("h610"),
           Fields("h611"),
           Fields("h612"),
           Fields("h613"),
       }},
      {"06gaisen_02m.js", {Fields("h615_%02d_%02d", {{1, 11}, {1, 20}})}},
      {"06gaisen_03m.js", {Fields("h616_%02d_%02dn%d", {{1, 11}, {1, 20}, {1, 3}})}},
      {"06gaisen_04m.js",
       {
           Fields("h617"),
           Fields("h618"),
           Fields("h619_%02d_%d_%d", {{1, 11}, {1, 6}, {1, 2}}),
       }},
      {"06gaisen_05m.js",
       {
           Fields("h620_%03ds", {{101, 110}, {113, 128}}),
           Fields("h621"),
           Fields("h622"),
           Fields("h623"),
           Fields("h624"),
           Fields("h625"),
           Fields("h626"),
           Fields("h627_%02d", {{1, 11}}),
           Fields("h628"),
           Fields("h629"),
           Fields("h631_%03ds", {{101, 110}, {113, 128}}),
           Fields("h632_%03ds", {{101, 110}, {113, 128}}),
           Fields("h633_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"06gaisen_06m.js",
       {
           Fields("h634_%03ds", {{101, 110}, {113, 128}}),
           Fields("h635_%03ds", {{101, 110}, {113, 128}}),
           Fields("h636_%03ds", {{101, 110}, {113, 128}}),
           Fields("h637"),
           Fields("h640_%02dsn%d", {{1, 12}, {1, 2}}),
           Fields("h641_%02ds", {{1, 12}}),
       }},
      {"06gaisen_07m.js", {Fields("h642_%03ds_%02d", {{101, 110}, {1, 11}, {113, 128}, {1, 11}})}},
      {"06gaisen_08m.js",
       {
           Fields("h643_%02ds", {{1, 48}}),
           Fields("h650"),
           Fields("h651_%02ds", {{1, 12}}),
       }},
      {"06gaisen_09m.js", {Fields("h652_%02d_%02d", {{1, 7}, {1, 30}})}},
      {"06gaisen_10m.js", {Fields("h653_%02d_%02d", {{1, 7}, {1, 30}})}},
      {"06gaisen_11m.js",
       {
           Fields("h654_%02ds", {{1, 48}}),
           Fields("h655_%02d_%02d", {{1, 7}, {1, 8}}),
           Fields("h656_%02d", {{1, 8}}),
           Fields("h657"),
           Fields("h658"),
       }},
      {"06gaisen_12m.js",
       {
           Fields("h659"),
           Fields("h660"),
           Fields("h662_%02ds", {{1, 48}}),
           Fields("h670"),
           Fields("h671"),
           Fields("h672_%03ds", {{101, 110}, {113, 128}}),
           Fields("h673"),
           Fields("h675"),
           Fields("h677"),
           Fields("h678_%02ds", {{1, 12}}),
           Fields("h680_%02d", {{1, 11}}),
           Fields("h681_%02ds", {{1, 11}}),
       }},
      {"06gaisen_13m.js",
       {
           Fields("h682_%d", {{1, 4}}),
           Fields("h683_%d", {{1, 4}}),
           Fields("h684_%d", {{1, 8}}),
           Fields("h685_%d", {{1, 4}}),
           Fields("h686_%02d", {{1, 11}}),
           Fields("h687_%02d_%d", {{1, 11}, {0, 3}}),
           Fields("h688"),
           Fields("h689"),
           Fields("h690_%d", {{1, 8}}),
           Fields("h691_%d", {{1, 4}}),
           Fields("h692_%d", {{1, 4}}),
           Fields("h693_%02ds", {{1, 11}}),
           Fields("h694_%d", {{1, 4}}),
           Fields("h695_%d", {{1, 4}}),
       }},
      {"06gaisen_14m.js",
       {
           Fields("h698_%02d_%d_%dn%d", {
                {1, 11}, {0, 6}, {1, 4}, {1, 2}, {99, 99}, {0, 6}, {1, 4}, {1, 2}
            }),
       }},
      {"06gaisen_15m.js", {Fields("h699_%02d_%d_%dn%d", {{1, 11}, {0, 6}, {1, 4}, {1, 3}})}},
      {"07naisen_01m.js",
       {
           Fields("h700"),
           Fields("h701_%03ds", {{101, 110}, {113, 128}}),
           Fields("h702_%03ds", {{101, 110}, {113, 128}}),
           Fields("h703"),
           Fields("h704_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"07naisen_02m.js",
       {
           Fields("h705"),
           Fields("h706"),
           Fields("h707_%03ds", {{101, 110}, {113, 128}}),
           Fields("h708"),
           Fields("h709_%03ds", {{101, 110}, {113, 128}}),
           Fields("h710_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"07naisen_03m.js",
       {
           Fields("h711_%03d", {{101, 110}, {113, 128}}),
           Fields("h712"),
           Fields("h713"),
           Fields("h714"),
           Fields("h718_%03ds", {{101, 110}, {113, 128}}),
           Fields("h720"),
           Fields("h723"),
           Fields("h724"),
           Fields("h725"),
           Fields("h727_%d", {{1, 8}}),
       }},
      {"07naisen_04m.js",
       {
           Fields("h730"),
           Fields("h731_%02d_%02d", {{1, 7}, {1, 8}}),
           Fields("h732_%02d", {{1, 8}}),
           Fields("h733"),
       }},
      {"08tel_01m.js",
       {
           Fields("h800_%03ds", {{101, 110}, {113, 128}}),
           Fields("h801_%d", {{1, 2}}),
           Fields("h802_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"08tel_02m.js",
       {
           Fields("h807_%03ds", {{101, 110}, {113, 128}}),
           Fields("h808"),
           Fields("h809"),
           Fields("h810"),
           Fields("h811"),
           Fields("h812"),
           Fields("h813"),
           Fields("h814"),
           Fields("h816"),
           Fields("h817"),
       }},
      {"08tel_03m.js",
       {
           Fields("h818_%03ds", {{101, 110}, {113, 128}}),
           Fields("h819_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"08tel_04m.js",
       {
           Fields("h820_%d", {{1, 9}}),
           Fields("h821_%d", {{0, 3}}),
           Fields("h829_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"08tel_05m.js",
       {
           Fields("h830_%dn%d", {{1, 8}, {1, 4}}),
           Fields("h831_%03d", {{101, 110}, {113, 128}}),
       }},
      {"08tel_06m.js",
       {
           Fields("h840_%03ds", {{101, 110}, {113, 128}}),
           Fields("h841"),
           Fields("h842"),
           Fields("h843"),
           Fields("h844"),
           Fields("h845"),
           Fields("h846"),
           Fields("h847"),
           Fields("h848"),
           Fields("h849"),
           Fields("h850"),
           Fields("h851"),
           Fields("h852"),
           Fields("h859"),
           Fields("h860_%dn%d", {{1, 4}, {1, 4}}),
       }},
      {"09naisen_01m.js",
       {
           Fields("h9140_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9141_%03d", {{101, 110}, {113, 128}}),
           Fields("h9142_%02ds", {{1, 12}}),
           Fields("h9143_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"10gaibu_01m.js", {Fields("h9200_%d_%02d", {{1, 5}, {1, 16}})}},
      {"10gaibu_02m.js", {Fields("h9201_%d_%02d", {{1, 5}, {1, 16}})}},
      {"10gaibu_03m.js",
       {
           Fields("h9202_%d", {{1, 5}}),
           Fields("h9203_%d", {{1, 5}}),
           Fields("h9204_%d", {{1, 5}}),
           Fields("h9205"),
           Fields("h9206"),
           Fields("h9207_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9208_%d", {{1, 3}}),
           Fields("h9209_%d", {{1, 3}}),
           Fields("h9212_%d", {{1, 5}}),
       }},
      {"10gaibu_04m.js",
       {
           Fields("h9213_%d", {{1, 5}}),
           Fields("h9214"),
           Fields("h9215"),
           Fields("h9217"),
           Fields("h9218"),
           Fields("h9219"),
           Fields("h9222_%d", {{0, 4}}),
           Fields("h9223_%d", {{0, 4}}),
           Fields("h9224"),
           Fields("h9225"),
           Fields("h9226_%d", {{0, 3}}),
           Fields("h9227_%d", {{0, 3}}),
           Fields("h9228_%d", {{0, 3}}),
           Fields("h9229_%d", {{0, 3}}),
           Fields("h9230_%d", {{1, 4}}),
           Fields("h9231_%d", {{0, 3}}),
           Fields("h9232_%d", {{0, 3}}),
       }},
      {"10gaibu_05m.js",
       {
           Fields("h9233_%d_%d", {{0, 3}, {1, 6}}),
           Fields("h9234_%d", {{0, 3}}),
           Fields("h9235_%d", {{0, 3}}),
           Fields("h9236_%d", {{0, 3}}),
           Fields("h9237_%d_%d", {{0, 3}, {1, 3}}),
           Fields("h9238_%d", {{0, 3}}),
           Fields("h9239_%d", {{0, 3}}),
       }},
      {"11other_01m.js", {Fields("h9240"), Fields("h9241n%d", {{1, 5}}), Fields("h9242")}},
      {"11other_02m.js", {Fields("h9243_%d", {{0, 3}}), Fields("h9251"), Fields("h9260_%d", {{1, 6}})}},
      {"11other_03m.js",
       {
           Fields("h9261_%02ds", {{1, 12}}),
           Fields("h9262"),
           Fields("h9271"),
           Fields("h9272n%d", {{1, 2}}),
       }},
      {"12isdn_01m.js",
       {
           Fields("h9281"),
           Fields("h9282"),
           Fields("h9283"),
           Fields("h9284_%02dsn%d", {{1, 12}, {1, 2}}),
           Fields("h9285"),
           Fields("h9286"),
           Fields("h9287_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9288"),
           Fields("h9289"),
       }},
      {"12isdn_02m.js",
       {
           Fields("h9290_%02ds", {{1, 12}}),
           Fields("h9291_%02ds", {{1, 48}}),
           Fields("h9292"),
           Fields("h9294"),
       }},
      {"13kakin_01m.js",
       {
           Fields("h9300"),
           Fields("h9301_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9302_%02ds", {{1, 12}}),
           Fields("h9303_%d_%d", {{1, 4}, {1, 3}}),
           Fields("h9306_%d", {{1, 8}}),
           Fields("h9307n%d", {{1, 2}}),
           Fields("h9308_%02d", {{1, 16}}),
       }},
      {"13kakin_02m.js",
       {
           Fields("h9309_%02dn%d", {{1, 20}, {1, 3}}),
           Fields("h9311n%d", {{1, 3}}),
           Fields("h9312"),
           Fields("h9313"),
           Fields("h9314"),
       }},
      {"13kakin_03m.js", {Fields("h9315_%d_%02d_%d", {{1, 4}, {1, 13}, {1, 3}})}},
      {"13kakin_04m.js", {Fields("h9316_%02dn%d", {{1, 64}, {1, 2}})}},
      {"13kakin_05m.js", {Fields("h9317_%02d_%d", {{1, 64}, {1, 3}})}},
      {"13kakin_06m.js", {Fields("h9318_%02d", {{1, 64}})}},
      {"13kakin_07m.js", {Fields("h9319_%d_%02d_%d", {{0, 2}, {0, 23}, {0, 1}})}},
      {"13kakin_08m.js", {Fields("h9320_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_09m.js", {Fields("h9321_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_10m.js", {Fields("h9322_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_11m.js", {Fields("h9323_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_12m.js", {Fields("h9324_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_13m.js", {Fields("h9325_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_14m.js", {Fields("h9326_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_15m.js", {Fields("h9327_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_16m.js",
       {
           Fields("h9332_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9333"),
           Fields("h9334n%d", {{1, 5}}),
           Fields("h9335"),
           Fields("h9336"),
           Fields("h9337n%d", {{1, 3}}),
           Fields("h9339"),
           Fields("h9362_%02ds", {{1, 12}}),
           Fields("h9364"),
           Fields("h9365"),
           Fields("h9379"),
           Fields("h9392_%02d_%d", {{0, 7}, {1, 4}}),
       }},
      {"14ip_01m.js",
       {
           Fields("h9400_%d", {{0, 2}}),
           Fields("h9401_%03d", {{113, 116}, {121, 124}}),
           Fields("h9402"),
           Fields("h9403"),
           Fields("h9404"),
           Fields("h9405"),
           Fields("h9410"),
           Fields("h9419_%03ds", {{113, 116}, {121, 124}}),
           Fields("h9420_%02d", {{14, 15}}),
           Fields("h9421_%03d", {{113, 116}, {121, 124}}),
           Fields("h9422_%d", {{1, 2}}),
           Fields("h9423_%d", {{1, 2}}),
       }},
      {"15digital_01m.js",
       {
           Fields("h9406"),
           Fields("h9409"),
           Fields("h9411"),
           Fields("h9412_%d", {{1, 1}}),
           Fields("h9413_%d", {{1, 1}}),
           Fields("h9500_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9501_%03ds", {{101, 110}, {113, 128}}),
           Fields("h9502_%03d", {{101, 110}, {113, 128}}),
           Fields("h9503"),
           Fields("h9504"),
           Fields("h9510_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9511_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9512_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9513_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9514_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9515_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9516_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9517_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9518_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9519_%03ds", {{113, 113}, {121, 121}}),
           Fields("h9520_%d", {{1, 2}}),
           Fields("h9521_%03d", {{137, 168}}),
       }},
      {"15digital_02m.js",
       {
           Fields("h9522_%03d", {{137, 168}}),
           Fields("h9523_%03ds", {{137, 168}}),
           Fields("h9524_%03dsn%d", {{137, 168}, {1, 3}}),
       }},
      {"15digital_03m.js",
       {
           Fields("h9525_%02dn%d", {{1, 7}, {1, 2}}),
           Fields("h9526_%02d_%02d", {{1, 7}, {1, 12}}),
       }},
      {"15digital_04m.js",
       {
           Fields("h9527_%02d", {{1, 12}}),
           Fields("h9528_%02ds", {{1, 7}}),
           Fields("h9529_%03ds", {{137, 168}}),
           Fields("h9530_%03ds", {{137, 168}}),
           Fields("h9531"),
           Fields("h9532"),
           Fields("h9533"),
           Fields("h9534_%d", {{1, 4}}),
           Fields("h9538"),
           Fields("h9539"),
       }},
  };
  // The rows are copied in the order written. The array is local and can go once the table has its
  // own copies.
  for (const PageFieldList& page : pages) table.push_back(page);
}

// Adds 266 lists whose names follow from a page number, with kinds "s", "t", "i" and "w" in place
// of the settings' "h". The families starting with "k" and "u" reuse the field patterns of the
// numbered ones but cut or order them differently, so one field name can stand in several lists.
// CheckTable demands unique script names, not unique field names.
void AddPhoneBookAndKeyPages(std::vector<PageFieldList>& table) {
  // Takes both parameters by value and moves them into the new row, so temporaries built at the
  // call are not copied a second time.
  auto add = [&](std::string name, std::vector<PageFieldSpec> specs) {
    table.push_back({std::move(name), std::move(specs)});
  };
  // Makes the narrowing of computed range ends explicit, since brace initialisation refuses an
  // implicit narrowing of a run-time int. The values passed in this function lie between 0 and
  // 989, so the cast loses nothing.
  auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
  // System list pages: 50 entries each, page 20 entries 950-989.
  for (int p = 1; p <= 20; ++p) {
    // Page p starts at 50(p - 1): page 1 covers 0-49 and page 2 covers 50-99. The formula alone
    // would run page 20 up to 999, so its end is set to 989 by hand.
    const int last = p == 20 ? 989 : 50 * p - 1;
    // Each entry has four fields, and the "n" index varies fastest: s000n1 to s000n4, then s001n1.
    // A full page therefore has 200 names and page 20 has 160.
    add(ScriptName("16tansyuku", p), {Fields("s%03dn%d", {{u16(50 * (p - 1)), u16(last)}, {1, 4}})});
  }
  // Phone-book pages: the books of positions 99 + 2p and 100 + 2p.
  for (int p = 1; p <= 14; ++p) {
    // The book numbers run without a gap, unlike KeyPagePosition: page 1 covers 101 and 102, page
    // 6 covers 111 and 112, page 14 covers 127 and 128. Each book has entries 980-999 with three
    // fields, which makes 120 names a page; the second book starts only after the first is
    // complete.
    add(ScriptName("17tel", p),
        {Fields("t%03d_%03dn%d", {{u16(99 + 2 * p), u16(100 + 2 * p)}, {980, 999}, {1, 3}})});
  }
  // Key pages: four scripts per position, two key pages each.
  for (int q = 1; q <= 104; ++q) {
    // Splits the script number into a position index k (0-25) and a quarter j (0-3). Script 40
    // gives k = 9 and j = 3, so position 110 with key pages 7 and 8; script 41 gives k = 10 and j
    // = 0, so position 113 with key pages 1 and 2.
    const int k = (q - 1) / 4;
    const int j = (q - 1) % 4;
    // Gives the same position as KeyPagePosition(k + 1), written for an index that starts at 0: k
    // = 9 gives 110 and k = 10 gives 113.
    const auto position = u16(k < 10 ? 101 + k : 103 + k);
    // The order {3, 2, 1, 0} is the one Fields would choose. Script 1 runs i14_101_01_1n1,
    // i14_101_01_1n2, i14_101_01_2n1, i14_101_01_2n2 and then goes on to key 02, 64 names in all.
    // Compare the "k18nandemo" pages below, which nest the same pattern differently.
    add(ScriptName("18nandemo", q),
        {FieldsOrdered("i14_%03d_%02d_%dn%d", {3, 2, 1, 0},
                     {{position, position}, {1, 16}, {u16(2 * j + 1), u16(2 * j + 2)}, {1, 2}})});
  }
  for (int p = 1; p <= 26; ++p) {
    const std::uint16_t position = KeyPagePosition(p);
    // A range with equal ends fixes an argument, here the position, so that only the other two
    // vary: 30 keys with three fields each, 90 names a page.
    add(ScriptName("19one", p), {Fields("i92_%03d_%02dn%d", {{position, position}, {1, 30}, {1, 3}})});
  }
  // The sets are expanded as listed and are not sorted: w001, w002, w005, w006, w000, w007, w008.
  // Putting the ranges in ascending order would change the sequence of the names.
  add("20web_01m.js", {Fields("w%03d", {{1, 2}, {5, 6}, {0, 0}, {7, 8}})});
  // The first argument is fixed at 4, which gives w004_01 to w004_10.
  add("21access_01m.js", {Fields("w%03d_%02d", {{4, 4}, {1, 10}})});
  // The overview pages: the system list from entry 0 to 50, then 50 entries
  // from 50(p - 1) + 1, page 20 entries 951-989.
  for (int p = 1; p <= 20; ++p) {
    // These pages are cut one entry later than the "16tansyuku" ones. Page 1 has 51 entries
    // (0-50), page 2 has 51-100, and page 20 has 39 (951-989). Entry 50 is thus on page 1 here but
    // on page 2 there, so the two formulas cannot be shared.
    const int first = p == 1 ? 0 : 50 * (p - 1) + 1;
    const int last = p == 20 ? 989 : 50 * p;
    add(ScriptName("k16tansyuku", p), {Fields("s%03dn%d", {{u16(first), u16(last)}, {1, 4}})});
  }
  for (int p = 1; p <= 14; ++p) {
    // The same books, entries and order as the "17tel" page of the same number; only the script
    // name differs.
    add(ScriptName("k17tel", p),
        {Fields("t%03d_%03dn%d", {{u16(99 + 2 * p), u16(100 + 2 * p)}, {980, 999}, {1, 3}})});
  }
  // All eight key pages of a position: the page varies fastest, then the
  // index, then the key.
  for (int p = 1; p <= 26; ++p) {
    const std::uint16_t position = KeyPagePosition(p);
    // The order {2, 3, 1, 0} steps the third argument first: i14_101_01_1n1, _2n1, _3n1, _4n1,
    // then _1n2 to _4n2, then key 02. Pages 5-8 are a second set, so they begin only after all 16
    // keys of pages 1-4. One range of 1-8 would give the same 256 names in another order.
    add(ScriptName("k18nandemo", p),
        {FieldsOrdered("i14_%03d_%02d_%dn%d", {2, 3, 1, 0},
                     {{position, position}, {1, 16}, {1, 4}, {1, 2},
                      {position, position}, {1, 16}, {5, 8}, {1, 2}})});
  }
  for (int p = 1; p <= 26; ++p) {
    // Page 16 names position 128, not 118.
    const std::uint16_t position = p == 16 ? 128 : KeyPagePosition(p);
    add(ScriptName("k19one", p), {Fields("i92_%03d_%02dn%d", {{position, position}, {1, 30}, {1, 3}})});
  }
  for (int p = 1; p <= 14; ++p) {
    // One book a page, where "17tel" and "k17tel" have two: page 1 gives t101_980n1 to t101_999n3,
    // 60 names, and page 14 gives book 114.
    add(ScriptName("u17tel", p), {Fields("t%03d_%03dn%d", {{u16(100 + p), u16(100 + p)}, {980, 999}, {1, 3}})});
  }
}

// A table that fails these checks is a programming error.
void CheckTable(const std::vector<PageFieldList>& table) {
  // Holds views of the script names inside the table, not copies. That works because the table is
  // complete by now and does not change during the check.
  std::unordered_set<std::string_view> names;
  // Does not return, so each check may rely on the ones before it having passed. The message goes
  // to stderr because the table may be built before there is any window to show it.
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "page-field table: %s\n", what.c_str());
    std::abort();
  };
  // AddSettingsPages gives 118 lists and AddPhoneBookAndKeyPages 266, 384 together. Whoever adds
  // or removes a page has to change kPageScriptCount with it, or the program stops here at the
  // first use of the table.
  if (table.size() != kPageScriptCount) fail("list count " + std::to_string(table.size()));
  for (const PageFieldList& list : table) {
    // FindPageFieldList keeps only the first list of a name, so a second one would be unreachable
    // without any sign of it.
    if (!names.insert(list.scriptName).second) fail("script listed twice: " + list.scriptName);
    if (list.specs.empty()) fail("no specs: " + list.scriptName);
    for (const PageFieldSpec& fieldSpec : list.specs) {
      const int count = ConversionCount(fieldSpec.nameFormat);
      // A literal must have neither conversions nor ranges. Something like Fields("h001_%d")
      // without ranges fails here, instead of sending the raw pattern out as a field name.
      const bool literal = fieldSpec.setCount == 0 && count == 0 && fieldSpec.ranges.empty();
      // The size comparison catches a miscounted range list: three ranges for two conversions give
      // setCount 1, and 1 * 2 is not 3. The limit of 4 is the size of the order array here and of
      // the value array in ExpandFieldSpec. It is tested before the loop below indexes order.
      const bool patterned = fieldSpec.setCount > 0 && fieldSpec.argumentCount == count && count <= 4 &&
                             fieldSpec.ranges.size() == static_cast<std::size_t>(fieldSpec.setCount * count);
      // The first count places of order must name each argument exactly once. ExpandFieldSpec
      // depends on it: with the order {0, 0} it would reset argument 0 and at once step it again,
      // so a range of more than one value would never end, and argument 1 would never move.
      bool permutation = true;
      // For a literal the loop does not run and permutation stays true, which has no effect since
      // the test below accepts a literal before looking at it.
      for (int a = 0; patterned && a < count; ++a) {
        int uses = 0;
        // Adds 1 for each place that names argument a, as a true comparison counts as 1. In a
        // valid order the sum is exactly 1.
        for (int k = 0; k < count; ++k) uses += fieldSpec.order[k] == a;
        permutation = permutation && uses == 1;
      }
      if (!literal && !(patterned && permutation)) {
        fail(list.scriptName + ": " + std::string(fieldSpec.nameFormat));
      }
    }
  }
}

}  // namespace

// The first call builds the table, and later calls return the same object. The language makes
// concurrent first calls wait for the one that builds, so no lock is needed. The table is const,
// so references to its rows stay valid until the program's static objects are destroyed.
const std::vector<PageFieldList>& PageFieldTable() {
  static const std::vector<PageFieldList> table = [] {
    std::vector<PageFieldList> t;
    // Spares the rows from being moved as the table grows. Nothing depends on it for correctness,
    // as no pointer into the vector is taken while it is being filled.
    t.reserve(kPageScriptCount);
    AddSettingsPages(t);
    AddPhoneBookAndKeyPages(t);
    // Has to come after both fill steps, since it tests the total count, and before the return, so
    // that no caller gets an unchecked table.
    CheckTable(t);
    return t;
  }();
  return table;
}

// The name must match exactly, including case and the ".js" ending, as in "01hosyu_01m.js"; an
// unknown one gives a null pointer, which the caller has to test. The pointer refers to the row in
// the table itself, so the caller must not delete it.
const PageFieldList* FindPageFieldList(std::string_view scriptName) {
  // Built at the first lookup and kept, so a search does not walk through the lists. The keys are
  // views of the script names held in the rows and the values are addresses of those rows; the
  // rows must therefore stay in place as long as the index is used.
  static const std::unordered_map<std::string_view, const PageFieldList*> index = [] {
    std::unordered_map<std::string_view, const PageFieldList*> m;
    for (const PageFieldList& list : g_PageFieldTable) m.emplace(list.scriptName, &list);
    return m;
  }();
  // Uses find and not operator[], which would insert an entry for an unknown name and is not
  // available on a const map.
  const auto it = index.find(scriptName);
  return it == index.end() ? nullptr : it->second;
}

// Skips the kind letter and takes the digits after it: four when the first is 9, else three.
// "h9140_101s" gives "9140", while "h009_101sn1" gives "009" because its first digit is 0. No
// three-digit settings number in the table starts with 9, and one added later would be read
// wrongly. The result is a view into name and lives no longer than its characters. An empty name
// makes substr throw std::out_of_range; a lone letter gives an empty view.
std::string_view SettingProgramNumber(std::string_view name) {
  return name.substr(1, name.size() > 1 && name[1] == '9' ? 4 : 3);
}

// Compares text, not numeric values: it expects the three-digit form that SettingProgramNumber
// cuts from "h000" and "h083", and "83" would not match.
bool IsAccessCodeNumber(std::string_view number) { return number == "000" || number == "083"; }

std::string FormatFieldName(std::string_view format, const std::array<int, 4>& arguments) {
  std::string name;
  std::size_t next = 0;
  // Stops as soon as the name is full. The test runs only between steps, so the digits of one
  // conversion can still carry the name past the limit; the resize at the end cuts that off.
  for (std::size_t i = 0; i < format.size() && name.size() < kFieldNameMax; ++i) {
    if (format[i] != '%') {
      name += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      name += '%';
      ++i;
      continue;
    }
    const Conversion c = ReadConversion(format, i);
    // A "%" that starts no valid conversion is written as it stands, and the characters after it
    // follow as ordinary text. It uses up no argument, just as ConversionCount does not count it,
    // so the later arguments stay matched to their conversions.
    if (c.length == 0) {
      name += '%';
      continue;
    }
    // A conversion beyond the fourth would print 0 and not read past the array. CheckTable lets no
    // such pattern into the table.
    const int value = next < arguments.size() ? arguments[next] : 0;
    ++next;
    std::string digits = std::to_string(value);
    // Pads only when the number is too short, which also keeps the unsigned subtraction below from
    // wrapping around: 7 with "%03d" becomes "007", and 128 with "%02d" stays "128".
    if (digits.size() < static_cast<std::size_t>(c.width)) {
      // Zeros go in after a minus sign, spaces before it: -5 with "%03d" gives "-05", with "%3d"
      // it gives " -5".
      digits.insert(value < 0 && c.zeros ? 1 : 0, c.width - digits.size(), c.zeros ? '0' : ' ');
    }
    name += digits;
    i += c.length - 1;
  }
  if (name.size() > kFieldNameMax) name.resize(kFieldNameMax);
  return name;
}

// Calls back once for each name, set after set, before it returns. For a pattern the name passed
// is a view of a temporary string that ends with the call, so a callback that keeps names must
// copy them. The function relies on the shape that CheckTable enforces: one range per conversion
// in each set and a valid order.
void ExpandFieldSpec(const PageFieldSpec& fieldSpec,
                     const std::function<void(std::string_view name)>& callback) {
  if (fieldSpec.setCount == 0) {
    // A literal does not go through FormatFieldName; it is passed on as written, cut to the same
    // maximum length.
    callback(fieldSpec.nameFormat.substr(0, kFieldNameMax));
    return;
  }
  const int count = fieldSpec.argumentCount;
  for (int set = 0; set < fieldSpec.setCount; ++set) {
    // The sets lie one after another in a flat list. For h009, set 1 starts at index 1 * 2 = 2,
    // which is the range 113-128, and its second range is the 1-4 after it.
    const PageFieldRange* range = &fieldSpec.ranges[static_cast<std::size_t>(set * count)];
    bool empty = false;
    // Starts with zeros; the places from count on stay unused, because the pattern has no
    // conversion that would read them.
    std::array<int, 4> value{};
    for (int a = 0; a < count; ++a) {
      value[a] = range[a].first;
      // One range with first above last empties the whole set. This must be known before the loop,
      // which calls back with the start values before it compares anything and would emit a name
      // outside the range.
      empty = empty || range[a].first > range[a].last;
    }
    if (empty) continue;
    // Counts like an odometer whose fastest wheel is order[0]. For "h085_%dn%d" with 0-6 and 1-3
    // the names run h085_0n1, h085_0n2, h085_0n3; then the index goes back to 1 and the first
    // argument steps, which gives h085_1n1. The last of the 21 names is h085_6n3.
    for (;;) {
      callback(FormatFieldName(fieldSpec.nameFormat, value));
      int k = 0;
      // Looks for the fastest argument that still has room. Those already at their end are reset
      // on the way, and the first one that can step ends the search.
      for (; k < count; ++k) {
        const int a = fieldSpec.order[k];
        // Compares before it steps, so a value never goes beyond the end of its range, and a range
        // with equal ends passes the carry straight on.
        if (value[a] < range[a].last) {
          ++value[a];
          break;
        }
        value[a] = range[a].first;
      }
      // No argument could step, so the values just used were the last combination and each
      // argument has been reset. Without this exit the set would start again from its first name.
      if (k == count) break;
    }
  }
}
