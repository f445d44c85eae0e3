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
  std::size_t length = 0;
  int width = 0;
  bool zeros = false;
};

Conversion ReadConversion(std::string_view format, std::size_t i) {
  Conversion c;
  std::size_t j = i + 1;
  if (j < format.size() && format[j] == '0') {
    c.zeros = true;
    ++j;
  }
  while (j < format.size() && format[j] >= '0' && format[j] <= '9') c.width = c.width * 10 + (format[j++] - '0');
  if (j < format.size() && format[j] == 'd') c.length = j - i + 1;
  return c;
}

int ConversionCount(std::string_view format) {
  int count = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    const Conversion c = ReadConversion(format, i);
    if (c.length > 0) {
      ++count;
      i += c.length - 1;
    }
  }
  return count;
}

// A field list whose ranges are given per set in argument order, nested as order
// says. No ranges (or no conversions): a literal name.
PageFieldSpec SpecOrdered(std::string_view format, std::array<std::uint8_t, 4> order,
                          std::initializer_list<PageFieldRange> ranges) {
  PageFieldSpec fieldSpec;
  fieldSpec.nameFormat = format;
  const int count = ConversionCount(format);
  if (count == 0 || ranges.size() == 0) return fieldSpec;
  fieldSpec.argumentCount = count;
  fieldSpec.setCount = static_cast<int>(ranges.size()) / count;
  fieldSpec.order = order;
  fieldSpec.ranges = ranges;
  return fieldSpec;
}

// The last argument varies fastest (the "n" index after the keys, the last
// key before the first).
PageFieldSpec Spec(std::string_view format, std::initializer_list<PageFieldRange> ranges = {}) {
  std::array<std::uint8_t, 4> order{};
  const int count = ConversionCount(format);
  for (int k = 0; k < count && k < 4; ++k) order[k] = static_cast<std::uint8_t>(count - 1 - k);
  return SpecOrdered(format, order, ranges);
}

std::string ScriptName(const char* family, int page) {
  char name[32];
  std::snprintf(name, sizeof name, "%s_%02dm.js", family, page);
  return name;
}

// Extension positions of the one-touch and key pages: 101-110, then 113-128.
std::uint16_t KeyPagePosition(int page) {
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
// one value so that posting a page back would clear the mode in use.
void AddSettingsPages(std::vector<PageFieldList>& table) {
  const PageFieldList pages[] = {
      {"01hosyu_01m.js",
       {
           Spec("h000"),
           Spec("h001_%d", {{1, 2}}),
           Spec("h002"),
           Spec("h003_%02d", {{0, 0}, {11, 15}}),
           Spec("h009_%03dsn%d", {{101, 110}, {1, 4}, {113, 128}, {1, 4}}),
       }},
      {"01hosyu_02m.js",
       {
           Spec("h004_%02d", {{0, 2}, {9, 9}, {90, 90}, {98, 99}}),
           Spec("h011_%02d", {{11, 16}}),
           Spec("h012_%03d", {{101, 110}, {113, 128}}),
       }},
      {"01hosyu_03m.js",
       {
           Spec("h013_%02ds", {{1, 12}}),
           Spec("h014_%02d", {{1, 12}}),
           Spec("h015_%02d", {{1, 12}}),
       }},
      {"01hosyu_04m.js",
       {
           Spec("h016_%02ds", {{1, 16}}),
           Spec("h017_%02d", {{0, 2}}),
           Spec("h018_%02d", {{0, 2}}),
           Spec("h019_%02d", {{1, 4}}),
           Spec("h020_%02d", {{0, 1}, {90, 91}}),
           Spec("h021"),
           Spec("h022"),
           Spec("h025"),
           Spec("h026_%02ds", {{1, 12}}),
       }},
      {"01hosyu_05m.js",
       {
           Spec("h027"),
           Spec("h028"),
           Spec("h031"),
           Spec("h032"),
           Spec("h033"),
           Spec("h035_%d", {{1, 3}}),
           Spec("h036"),
           Spec("h037"),
           Spec("h038"),
           Spec("h039"),
           Spec("h040_%02ds", {{1, 12}}),
           Spec("h041_%02ds", {{1, 12}}),
       }},
      {"01hosyu_06m.js",
       {
           Spec("h042_%02ds", {{1, 12}}),
           Spec("h043_%02ds", {{1, 12}}),
           Spec("h044"),
           Spec("h045"),
           Spec("h046"),
           Spec("h047"),
           Spec("h050_%d", {{1, 5}}),
           Spec("h051_%d", {{1, 5}}),
       }},
      {"01hosyu_07m.js",
       {
           Spec("h052_%d", {{1, 5}}),
           Spec("h053"),
           Spec("h054"),
           Spec("h055"),
           Spec("h056"),
           Spec("h057"),
           Spec("h058"),
           Spec("h059"),
           Spec("h062"),
           Spec("h063"),
           Spec("h064"),
           Spec("h065"),
           Spec("h066_%02ds", {{1, 12}}),
           Spec("h067_%02ds", {{1, 12}}),
       }},
      {"01hosyu_08m.js",
       {
           Spec("h068_%02ds", {{1, 12}}),
           Spec("h069_%02ds", {{1, 12}}),
           Spec("h070_%02ds", {{1, 12}}),
       }},
      {"01hosyu_09m.js",
       {
           Spec("h071_%02ds", {{1, 12}}),
           Spec("h072_%02ds", {{1, 12}}),
           Spec("h074"),
           Spec("h075"),
           Spec("h077"),
           Spec("h078"),
           Spec("h080_%d", {{0, 9}}),
       }},
      {"01hosyu_10m.js", {Spec("h081_%02d", {{0, 23}, {27, 53}})}},
      {"02system_01m.js",
       {
           Spec("h082_%03d", {
                {101, 110}, {113, 128}, {601, 608}, {700, 707},
                {716, 727}, {739, 756}, {781, 792}, {821, 821}
            }),
           Spec("h083"),
       }},
      {"02system_02m.js", {Spec("h084_%02d_%02d", {{1, 11}, {1, 16}})}},
      {"02system_03m.js", {Spec("h085_%dn%d", {{0, 6}, {1, 3}}), Spec("h087"), Spec("h088")}},
      {"02system_04m.js", {Spec("h089_%02d", {{1, 40}})}},
      {"02system_05m.js",
       {
           Spec("h090_%02d", {{1, 12}}),
           Spec("h091"),
           Spec("h092"),
           Spec("h093"),
           Spec("h094"),
           Spec("h095"),
           Spec("h096"),
           Spec("h097"),
           Spec("h098_%d", {{1, 8}}),
           Spec("h099_%02dn%d", {{1, 11}, {1, 2}}),
       }},
      {"03gaisen_01m.js",
       {
           Spec("h100_%02ds", {{1, 12}}),
           Spec("h101_%02dsn%d", {{1, 12}, {1, 2}}),
           Spec("h102_%02ds", {{1, 12}}),
           Spec("h103_%02d", {{1, 20}}),
       }},
      {"03gaisen_02m.js",
       {
           Spec("h110_%02ds_%d", {{1, 12}, {1, 6}}),
           Spec("h111_%03ds", {{101, 110}, {113, 128}}),
           Spec("h112_%02ds", {{1, 12}}),
       }},
      {"03gaisen_03m.js", {Spec("h113_%03ds_%d", {{101, 110}, {1, 6}, {113, 128}, {1, 6}})}},
      {"03gaisen_04m.js",
       {
           Spec("h114_%03ds", {{101, 110}, {113, 128}}),
           Spec("h115"),
           Spec("h116_%03ds", {{101, 110}, {113, 128}}),
           Spec("h117_%02ds_%d", {{1, 12}, {1, 6}}),
       }},
      {"03gaisen_05m.js",
       {
           Spec("h121"),
           Spec("h122"),
           Spec("h123"),
           Spec("h124"),
           Spec("h125"),
           Spec("h127_%03ds", {{101, 110}, {113, 128}}),
           Spec("h128_%03ds", {{101, 110}, {113, 128}}),
           Spec("h130"),
           Spec("h131"),
           Spec("h132"),
           Spec("h133"),
           Spec("h134"),
           Spec("h135_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"03gaisen_06m.js",
       {
           Spec("h137"),
           Spec("h138"),
           Spec("h139_%03ds", {{101, 110}, {113, 128}}),
           Spec("h140_%03dsn%d", {{101, 110}, {1, 2}, {113, 128}, {1, 2}}),
       }},
      {"03gaisen_07m.js", {Spec("h141_%02d", {{1, 32}}), Spec("h142_%02d", {{1, 64}})}},
      {"03gaisen_08m.js",
       {
           Spec("h143"),
           Spec("h144"),
           Spec("h145_%02ds", {{1, 12}}),
           Spec("h150_%d", {{0, 9}}),
           Spec("h151_%d", {{0, 9}}),
           Spec("h152_%d", {{0, 9}}),
           Spec("h153_%d", {{0, 9}}),
           Spec("h154"),
           Spec("h155"),
           Spec("h156"),
           Spec("h157"),
           Spec("h158"),
       }},
      {"03gaisen_09m.js", {Spec("h160_%02ds_%dn%d", {{1, 12}, {1, 8}, {1, 2}})}},
      {"03gaisen_10m.js", {Spec("h161_%02dn%d", {{1, 32}, {1, 2}}), Spec("h162_%02d", {{1, 32}})}},
      {"03gaisen_11m.js",
       {
           Spec("h163"),
           Spec("h164"),
           Spec("h165_%02dn%d", {{1, 16}, {1, 2}}),
           Spec("h166_%02dn%d", {{1, 16}, {1, 2}}),
       }},
      {"03gaisen_12m.js",
       {
           Spec("h167_%02ds_%dn%d", {{1, 12}, {1, 4}, {1, 2}}),
           Spec("h168_%02d", {{1, 32}}),
       }},
      {"03gaisen_13m.js", {Spec("h180_%03ds_%02d", {{101, 110}, {1, 12}, {113, 128}, {1, 12}})}},
      {"03gaisen_14m.js",
       {
           Spec("h181"),
           Spec("h182"),
           Spec("h183_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"03gaisen_15m.js",
       {
           SpecOrdered("h185_%02dn%d", {0, 1}, {
                {1, 5}, {1, 2}, {6, 10}, {1, 2}, {11, 15}, {1, 2}, {16, 20}, {1, 2},
                {21, 25}, {1, 2}, {26, 30}, {1, 2}, {31, 35}, {1, 2}, {36, 40}, {1, 2},
                {41, 45}, {1, 2}, {46, 50}, {1, 2}, {51, 55}, {1, 2}, {56, 60}, {1, 2},
                {61, 65}, {1, 2}, {66, 70}, {1, 2}, {71, 75}, {1, 2}, {76, 80}, {1, 2}
            }),
           Spec("h186"),
           Spec("h187"),
           Spec("h189"),
       }},
      {"04gaisen_01m.js", {Spec("h300_%02dsn%d", {{1, 12}, {1, 2}})}},
      {"04gaisen_02m.js", {Spec("h301_%02dsn%d", {{1, 48}, {1, 2}})}},
      {"04gaisen_03m.js", {Spec("h302"), Spec("h303_%03ds", {{101, 110}, {113, 128}})}},
      {"04gaisen_04m.js", {Spec("h305_%03ds_%02d", {{101, 110}, {1, 10}, {113, 128}, {1, 10}})}},
      {"04gaisen_05m.js", {Spec("h310_%03ds_%02d", {{101, 110}, {1, 12}, {113, 128}, {1, 12}})}},
      {"04gaisen_06m.js", {Spec("h311_%03ds_%02d", {{101, 110}, {1, 12}, {113, 128}, {1, 12}})}},
      {"04gaisen_07m.js", {Spec("h312_%03ds_%02d", {{101, 110}, {1, 48}, {113, 128}, {1, 48}})}},
      {"04gaisen_08m.js", {Spec("h313_%03ds_%02d", {{101, 110}, {1, 48}, {113, 128}, {1, 48}})}},
      {"04gaisen_09m.js",
       {
           Spec("h314_%d", {{1, 4}}),
           Spec("h315_%03ds", {{101, 110}, {113, 128}}),
           Spec("h316_%d", {{1, 2}}),
           Spec("h317"),
           Spec("h318"),
           Spec("h320_%02ds", {{1, 12}}),
           Spec("h321_%02ds", {{1, 48}}),
       }},
      {"04gaisen_10m.js",
       {
           Spec("h322"),
           Spec("h323_%02dsn%d", {{1, 12}, {1, 2}}),
           Spec("h324"),
           Spec("h325_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"04gaisen_11m.js",
       {
           Spec("h326_%03ds", {{101, 110}, {113, 128}}),
           Spec("h327_%02ds", {{1, 12}}),
           Spec("h328_%d", {{1, 4}}),
           Spec("h330"),
           Spec("h331_%02dsn%d", {{1, 12}, {1, 2}}),
       }},
      {"04gaisen_12m.js", {Spec("h332_%02dsn%d", {{1, 48}, {1, 2}})}},
      {"04gaisen_13m.js",
       {
           Spec("h333_%02dsn%d", {{1, 12}, {1, 2}}),
           Spec("h334_%02dsn%d", {{1, 48}, {1, 2}}),
       }},
      {"04gaisen_14m.js",
       {
           Spec("h335_%d", {{1, 8}}),
           Spec("h336"),
           Spec("h340_%02d", {{1, 11}}),
           Spec("h341"),
           Spec("h342"),
           Spec("h343"),
           Spec("h344"),
           Spec("h345"),
           Spec("h346"),
           Spec("h347"),
           Spec("h348"),
           Spec("h349"),
           Spec("h350"),
       }},
      {"04gaisen_15m.js", {Spec("h351_%02dn%d", {{1, 28}, {1, 3}})}},
      {"04gaisen_16m.js",
       {
           Spec("h352"),
           Spec("h354"),
           Spec("h355_%02d", {{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}, {11, 11}}),
           Spec("h356_%02d_%d", {
                {1, 1}, {1, 3}, {3, 3}, {1, 3}, {5, 5}, {1, 3}, {7, 7}, {1, 3},
                {9, 9}, {1, 3}, {11, 11}, {1, 3}
            }),
           Spec("h359_%02ds", {{1, 48}}),
           Spec("h360n%d", {{1, 2}}),
       }},
      {"04gaisen_17m.js", {Spec("h361_%02d_%d", {{1, 48}, {1, 2}})}},
      {"04gaisen_18m.js", {Spec("h362_%02d_%02d", {{1, 7}, {1, 30}})}},
      {"04gaisen_19m.js",
       {
           Spec("h364_%03ds", {{101, 110}, {113, 128}}),
           Spec("h365_%02ds", {{1, 48}}),
       }},
      {"04gaisen_20m.js", {Spec("h366_%03ds_%02d", {{101, 110}, {1, 48}, {113, 128}, {1, 48}})}},
      {"04gaisen_21m.js",
       {
           Spec("h370_%02d", {{1, 10}}),
           Spec("h372"),
           Spec("h373"),
           Spec("h374"),
           Spec("h375"),
           Spec("h376"),
           Spec("h377"),
           Spec("h378_%02d", {{1, 12}}),
           Spec("h379_%02d", {{1, 48}}),
       }},
      {"04gaisen_22m.js",
       {
           Spec("h380"),
           Spec("h381_%02d", {{1, 11}}),
           Spec("h382_%02d", {{1, 11}}),
           Spec("h383_%02d", {{1, 11}}),
           Spec("h384_%02d", {{1, 11}}),
           Spec("h385_%02d", {{1, 11}}),
           Spec("h386"),
       }},
      {"04gaisen_23m.js",
       {
           Spec("h387_%03ds", {{101, 110}, {113, 128}}),
           Spec("h390_%02d", {{1, 11}}),
           Spec("h391_%02d", {{1, 11}}),
           Spec("h392"),
           Spec("h393_%02d", {{1, 11}}),
       }},
      {"04gaisen_24m.js", {Spec("h394_%02d", {{1, 11}}), Spec("h395_%02d_%d", {{1, 11}, {0, 3}})}},
      {"04gaisen_25m.js",
       {
           Spec("h396_%02d_%d", {{1, 11}, {0, 3}}),
           Spec("h400_%02d", {{1, 11}}),
           Spec("h401_%02d", {{1, 11}}),
       }},
      {"04gaisen_26m.js",
       {
           Spec("h402_%02d", {{1, 11}}),
           Spec("h403_%02d", {{1, 11}}),
           Spec("h404_%02dn%d", {{1, 11}, {1, 3}}),
           Spec("h405"),
           Spec("h406"),
           Spec("h407"),
           Spec("h410_%02ds", {{1, 12}}),
       }},
      {"04gaisen_27m.js",
       {
           Spec("h411"),
           Spec("h412"),
           Spec("h413"),
           Spec("h414_%03ds", {{101, 110}, {113, 128}}),
           Spec("h416"),
           Spec("h417"),
           Spec("h418"),
           Spec("h419_%03ds", {{101, 110}, {113, 128}}),
           Spec("h420"),
       }},
      {"04gaisen_28m.js",
       {
           Spec("h421_%03ds", {{101, 110}, {113, 128}}),
           Spec("h422_%dn%d", {{1, 4}, {1, 2}}),
           Spec("h423_%02d", {{1, 40}}),
           Spec("h425"),
       }},
      {"05gaisen_01m.js",
       {
           Spec("h500_%03ds", {{101, 110}, {113, 128}}),
           Spec("h501_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"05gaisen_02m.js",
       {
           Spec("h502"),
           Spec("h503"),
           Spec("h504_%02d", {{1, 11}}),
           Spec("h505"),
           Spec("h506_%03ds", {{101, 110}, {113, 128}}),
           Spec("h507"),
           Spec("h508"),
           Spec("h509"),
           Spec("h510"),
       }},
      {"05gaisen_03m.js",
       {
           Spec("h520_%03ds", {{101, 110}, {113, 128}}),
           Spec("h521"),
           Spec("h522"),
           Spec("h523_%03ds", {{101, 110}, {113, 128}}),
           Spec("h524"),
       }},
      {"06gaisen_01m.js",
       {
           Spec("h600_%02dsn%d", {{1, 12}, {1, 2}}),
           Spec("h601_%02dn%d", {{1, 11}, {1, 3}}),
           Spec("h602"),
           Spec("h605_%02d", {{1, 11}}),
           Spec("h606_%02d", {{1, 11}}),
           Spec("h607"),
           Spec("h608_%02d", {{1, 11}}),
           Spec("h609"),
           Spec("h610"),
           Spec("h611"),
           Spec("h612"),
           Spec("h613"),
       }},
      {"06gaisen_02m.js", {Spec("h615_%02d_%02d", {{1, 11}, {1, 20}})}},
      {"06gaisen_03m.js", {Spec("h616_%02d_%02dn%d", {{1, 11}, {1, 20}, {1, 3}})}},
      {"06gaisen_04m.js",
       {
           Spec("h617"),
           Spec("h618"),
           Spec("h619_%02d_%d_%d", {{1, 11}, {1, 6}, {1, 2}}),
       }},
      {"06gaisen_05m.js",
       {
           Spec("h620_%03ds", {{101, 110}, {113, 128}}),
           Spec("h621"),
           Spec("h622"),
           Spec("h623"),
           Spec("h624"),
           Spec("h625"),
           Spec("h626"),
           Spec("h627_%02d", {{1, 11}}),
           Spec("h628"),
           Spec("h629"),
           Spec("h631_%03ds", {{101, 110}, {113, 128}}),
           Spec("h632_%03ds", {{101, 110}, {113, 128}}),
           Spec("h633_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"06gaisen_06m.js",
       {
           Spec("h634_%03ds", {{101, 110}, {113, 128}}),
           Spec("h635_%03ds", {{101, 110}, {113, 128}}),
           Spec("h636_%03ds", {{101, 110}, {113, 128}}),
           Spec("h637"),
           Spec("h640_%02dsn%d", {{1, 12}, {1, 2}}),
           Spec("h641_%02ds", {{1, 12}}),
       }},
      {"06gaisen_07m.js", {Spec("h642_%03ds_%02d", {{101, 110}, {1, 11}, {113, 128}, {1, 11}})}},
      {"06gaisen_08m.js",
       {
           Spec("h643_%02ds", {{1, 48}}),
           Spec("h650"),
           Spec("h651_%02ds", {{1, 12}}),
       }},
      {"06gaisen_09m.js", {Spec("h652_%02d_%02d", {{1, 7}, {1, 30}})}},
      {"06gaisen_10m.js", {Spec("h653_%02d_%02d", {{1, 7}, {1, 30}})}},
      {"06gaisen_11m.js",
       {
           Spec("h654_%02ds", {{1, 48}}),
           Spec("h655_%02d_%02d", {{1, 7}, {1, 8}}),
           Spec("h656_%02d", {{1, 8}}),
           Spec("h657"),
           Spec("h658"),
       }},
      {"06gaisen_12m.js",
       {
           Spec("h659"),
           Spec("h660"),
           Spec("h662_%02ds", {{1, 48}}),
           Spec("h670"),
           Spec("h671"),
           Spec("h672_%03ds", {{101, 110}, {113, 128}}),
           Spec("h673"),
           Spec("h675"),
           Spec("h677"),
           Spec("h678_%02ds", {{1, 12}}),
           Spec("h680_%02d", {{1, 11}}),
           Spec("h681_%02ds", {{1, 11}}),
       }},
      {"06gaisen_13m.js",
       {
           Spec("h682_%d", {{1, 4}}),
           Spec("h683_%d", {{1, 4}}),
           Spec("h684_%d", {{1, 8}}),
           Spec("h685_%d", {{1, 4}}),
           Spec("h686_%02d", {{1, 11}}),
           Spec("h687_%02d_%d", {{1, 11}, {0, 3}}),
           Spec("h688"),
           Spec("h689"),
           Spec("h690_%d", {{1, 8}}),
           Spec("h691_%d", {{1, 4}}),
           Spec("h692_%d", {{1, 4}}),
           Spec("h693_%02ds", {{1, 11}}),
           Spec("h694_%d", {{1, 4}}),
           Spec("h695_%d", {{1, 4}}),
       }},
      {"06gaisen_14m.js",
       {
           Spec("h698_%02d_%d_%dn%d", {
                {1, 11}, {0, 6}, {1, 4}, {1, 2}, {99, 99}, {0, 6}, {1, 4}, {1, 2}
            }),
       }},
      {"06gaisen_15m.js", {Spec("h699_%02d_%d_%dn%d", {{1, 11}, {0, 6}, {1, 4}, {1, 3}})}},
      {"07naisen_01m.js",
       {
           Spec("h700"),
           Spec("h701_%03ds", {{101, 110}, {113, 128}}),
           Spec("h702_%03ds", {{101, 110}, {113, 128}}),
           Spec("h703"),
           Spec("h704_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"07naisen_02m.js",
       {
           Spec("h705"),
           Spec("h706"),
           Spec("h707_%03ds", {{101, 110}, {113, 128}}),
           Spec("h708"),
           Spec("h709_%03ds", {{101, 110}, {113, 128}}),
           Spec("h710_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"07naisen_03m.js",
       {
           Spec("h711_%03d", {{101, 110}, {113, 128}}),
           Spec("h712"),
           Spec("h713"),
           Spec("h714"),
           Spec("h718_%03ds", {{101, 110}, {113, 128}}),
           Spec("h720"),
           Spec("h723"),
           Spec("h724"),
           Spec("h725"),
           Spec("h727_%d", {{1, 8}}),
       }},
      {"07naisen_04m.js",
       {
           Spec("h730"),
           Spec("h731_%02d_%02d", {{1, 7}, {1, 8}}),
           Spec("h732_%02d", {{1, 8}}),
           Spec("h733"),
       }},
      {"08tel_01m.js",
       {
           Spec("h800_%03ds", {{101, 110}, {113, 128}}),
           Spec("h801_%d", {{1, 2}}),
           Spec("h802_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"08tel_02m.js",
       {
           Spec("h807_%03ds", {{101, 110}, {113, 128}}),
           Spec("h808"),
           Spec("h809"),
           Spec("h810"),
           Spec("h811"),
           Spec("h812"),
           Spec("h813"),
           Spec("h814"),
           Spec("h816"),
           Spec("h817"),
       }},
      {"08tel_03m.js",
       {
           Spec("h818_%03ds", {{101, 110}, {113, 128}}),
           Spec("h819_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"08tel_04m.js",
       {
           Spec("h820_%d", {{1, 9}}),
           Spec("h821_%d", {{0, 3}}),
           Spec("h829_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"08tel_05m.js",
       {
           Spec("h830_%dn%d", {{1, 8}, {1, 4}}),
           Spec("h831_%03d", {{101, 110}, {113, 128}}),
       }},
      {"08tel_06m.js",
       {
           Spec("h840_%03ds", {{101, 110}, {113, 128}}),
           Spec("h841"),
           Spec("h842"),
           Spec("h843"),
           Spec("h844"),
           Spec("h845"),
           Spec("h846"),
           Spec("h847"),
           Spec("h848"),
           Spec("h849"),
           Spec("h850"),
           Spec("h851"),
           Spec("h852"),
           Spec("h859"),
           Spec("h860_%dn%d", {{1, 4}, {1, 4}}),
       }},
      {"09naisen_01m.js",
       {
           Spec("h9140_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9141_%03d", {{101, 110}, {113, 128}}),
           Spec("h9142_%02ds", {{1, 12}}),
           Spec("h9143_%03ds", {{101, 110}, {113, 128}}),
       }},
      {"10gaibu_01m.js", {Spec("h9200_%d_%02d", {{1, 5}, {1, 16}})}},
      {"10gaibu_02m.js", {Spec("h9201_%d_%02d", {{1, 5}, {1, 16}})}},
      {"10gaibu_03m.js",
       {
           Spec("h9202_%d", {{1, 5}}),
           Spec("h9203_%d", {{1, 5}}),
           Spec("h9204_%d", {{1, 5}}),
           Spec("h9205"),
           Spec("h9206"),
           Spec("h9207_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9208_%d", {{1, 3}}),
           Spec("h9209_%d", {{1, 3}}),
           Spec("h9212_%d", {{1, 5}}),
       }},
      {"10gaibu_04m.js",
       {
           Spec("h9213_%d", {{1, 5}}),
           Spec("h9214"),
           Spec("h9215"),
           Spec("h9217"),
           Spec("h9218"),
           Spec("h9219"),
           Spec("h9222_%d", {{0, 4}}),
           Spec("h9223_%d", {{0, 4}}),
           Spec("h9224"),
           Spec("h9225"),
           Spec("h9226_%d", {{0, 3}}),
           Spec("h9227_%d", {{0, 3}}),
           Spec("h9228_%d", {{0, 3}}),
           Spec("h9229_%d", {{0, 3}}),
           Spec("h9230_%d", {{1, 4}}),
           Spec("h9231_%d", {{0, 3}}),
           Spec("h9232_%d", {{0, 3}}),
       }},
      {"10gaibu_05m.js",
       {
           Spec("h9233_%d_%d", {{0, 3}, {1, 6}}),
           Spec("h9234_%d", {{0, 3}}),
           Spec("h9235_%d", {{0, 3}}),
           Spec("h9236_%d", {{0, 3}}),
           Spec("h9237_%d_%d", {{0, 3}, {1, 3}}),
           Spec("h9238_%d", {{0, 3}}),
           Spec("h9239_%d", {{0, 3}}),
       }},
      {"11other_01m.js", {Spec("h9240"), Spec("h9241n%d", {{1, 5}}), Spec("h9242")}},
      {"11other_02m.js", {Spec("h9243_%d", {{0, 3}}), Spec("h9251"), Spec("h9260_%d", {{1, 6}})}},
      {"11other_03m.js",
       {
           Spec("h9261_%02ds", {{1, 12}}),
           Spec("h9262"),
           Spec("h9271"),
           Spec("h9272n%d", {{1, 2}}),
       }},
      {"12isdn_01m.js",
       {
           Spec("h9281"),
           Spec("h9282"),
           Spec("h9283"),
           Spec("h9284_%02dsn%d", {{1, 12}, {1, 2}}),
           Spec("h9285"),
           Spec("h9286"),
           Spec("h9287_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9288"),
           Spec("h9289"),
       }},
      {"12isdn_02m.js",
       {
           Spec("h9290_%02ds", {{1, 12}}),
           Spec("h9291_%02ds", {{1, 48}}),
           Spec("h9292"),
           Spec("h9294"),
       }},
      {"13kakin_01m.js",
       {
           Spec("h9300"),
           Spec("h9301_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9302_%02ds", {{1, 12}}),
           Spec("h9303_%d_%d", {{1, 4}, {1, 3}}),
           Spec("h9306_%d", {{1, 8}}),
           Spec("h9307n%d", {{1, 2}}),
           Spec("h9308_%02d", {{1, 16}}),
       }},
      {"13kakin_02m.js",
       {
           Spec("h9309_%02dn%d", {{1, 20}, {1, 3}}),
           Spec("h9311n%d", {{1, 3}}),
           Spec("h9312"),
           Spec("h9313"),
           Spec("h9314"),
       }},
      {"13kakin_03m.js", {Spec("h9315_%d_%02d_%d", {{1, 4}, {1, 13}, {1, 3}})}},
      {"13kakin_04m.js", {Spec("h9316_%02dn%d", {{1, 64}, {1, 2}})}},
      {"13kakin_05m.js", {Spec("h9317_%02d_%d", {{1, 64}, {1, 3}})}},
      {"13kakin_06m.js", {Spec("h9318_%02d", {{1, 64}})}},
      {"13kakin_07m.js", {Spec("h9319_%d_%02d_%d", {{0, 2}, {0, 23}, {0, 1}})}},
      {"13kakin_08m.js", {Spec("h9320_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_09m.js", {Spec("h9321_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_10m.js", {Spec("h9322_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_11m.js", {Spec("h9323_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_12m.js", {Spec("h9324_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_13m.js", {Spec("h9325_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_14m.js", {Spec("h9326_%02d_%dn%d", {{1, 15}, {1, 3}, {1, 2}})}},
      {"13kakin_15m.js", {Spec("h9327_%02dn%d", {{1, 96}, {1, 2}})}},
      {"13kakin_16m.js",
       {
           Spec("h9332_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9333"),
           Spec("h9334n%d", {{1, 5}}),
           Spec("h9335"),
           Spec("h9336"),
           Spec("h9337n%d", {{1, 3}}),
           Spec("h9339"),
           Spec("h9362_%02ds", {{1, 12}}),
           Spec("h9364"),
           Spec("h9365"),
           Spec("h9379"),
           Spec("h9392_%02d_%d", {{0, 7}, {1, 4}}),
       }},
      {"14ip_01m.js",
       {
           Spec("h9400_%d", {{0, 2}}),
           Spec("h9401_%03d", {{113, 116}, {121, 124}}),
           Spec("h9402"),
           Spec("h9403"),
           Spec("h9404"),
           Spec("h9405"),
           Spec("h9410"),
           Spec("h9419_%03ds", {{113, 116}, {121, 124}}),
           Spec("h9420_%02d", {{14, 15}}),
           Spec("h9421_%03d", {{113, 116}, {121, 124}}),
           Spec("h9422_%d", {{1, 2}}),
           Spec("h9423_%d", {{1, 2}}),
       }},
      {"15digital_01m.js",
       {
           Spec("h9406"),
           Spec("h9409"),
           Spec("h9411"),
           Spec("h9412_%d", {{1, 1}}),
           Spec("h9413_%d", {{1, 1}}),
           Spec("h9500_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9501_%03ds", {{101, 110}, {113, 128}}),
           Spec("h9502_%03d", {{101, 110}, {113, 128}}),
           Spec("h9503"),
           Spec("h9504"),
           Spec("h9510_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9511_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9512_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9513_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9514_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9515_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9516_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9517_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9518_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9519_%03ds", {{113, 113}, {121, 121}}),
           Spec("h9520_%d", {{1, 2}}),
           Spec("h9521_%03d", {{137, 168}}),
       }},
      {"15digital_02m.js",
       {
           Spec("h9522_%03d", {{137, 168}}),
           Spec("h9523_%03ds", {{137, 168}}),
           Spec("h9524_%03dsn%d", {{137, 168}, {1, 3}}),
       }},
      {"15digital_03m.js",
       {
           Spec("h9525_%02dn%d", {{1, 7}, {1, 2}}),
           Spec("h9526_%02d_%02d", {{1, 7}, {1, 12}}),
       }},
      {"15digital_04m.js",
       {
           Spec("h9527_%02d", {{1, 12}}),
           Spec("h9528_%02ds", {{1, 7}}),
           Spec("h9529_%03ds", {{137, 168}}),
           Spec("h9530_%03ds", {{137, 168}}),
           Spec("h9531"),
           Spec("h9532"),
           Spec("h9533"),
           Spec("h9534_%d", {{1, 4}}),
           Spec("h9538"),
           Spec("h9539"),
       }},
  };
  for (const PageFieldList& page : pages) table.push_back(page);
}

void AddPhoneBookAndKeyPages(std::vector<PageFieldList>& table) {
  auto add = [&](std::string name, std::vector<PageFieldSpec> specs) {
    table.push_back({std::move(name), std::move(specs)});
  };
  auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
  // System list pages: 50 entries each, page 20 entries 950-989.
  for (int p = 1; p <= 20; ++p) {
    const int last = p == 20 ? 989 : 50 * p - 1;
    add(ScriptName("16tansyuku", p), {Spec("s%03dn%d", {{u16(50 * (p - 1)), u16(last)}, {1, 4}})});
  }
  // Phone-book pages: the books of positions 99 + 2p and 100 + 2p.
  for (int p = 1; p <= 14; ++p) {
    add(ScriptName("17tel", p),
        {Spec("t%03d_%03dn%d", {{u16(99 + 2 * p), u16(100 + 2 * p)}, {980, 999}, {1, 3}})});
  }
  // Key pages: four scripts per position, two key pages each.
  for (int q = 1; q <= 104; ++q) {
    const int k = (q - 1) / 4;
    const int j = (q - 1) % 4;
    const auto position = u16(k < 10 ? 101 + k : 103 + k);
    add(ScriptName("18nandemo", q),
        {SpecOrdered("i14_%03d_%02d_%dn%d", {3, 2, 1, 0},
                     {{position, position}, {1, 16}, {u16(2 * j + 1), u16(2 * j + 2)}, {1, 2}})});
  }
  for (int p = 1; p <= 26; ++p) {
    const std::uint16_t position = KeyPagePosition(p);
    add(ScriptName("19one", p), {Spec("i92_%03d_%02dn%d", {{position, position}, {1, 30}, {1, 3}})});
  }
  add("20web_01m.js", {Spec("w%03d", {{1, 2}, {5, 6}, {0, 0}, {7, 8}})});
  add("21access_01m.js", {Spec("w%03d_%02d", {{4, 4}, {1, 10}})});
  // The overview pages: the system list from entry 0 to 50, then 50 entries
  // from 50(p - 1) + 1, page 20 entries 951-989.
  for (int p = 1; p <= 20; ++p) {
    const int first = p == 1 ? 0 : 50 * (p - 1) + 1;
    const int last = p == 20 ? 989 : 50 * p;
    add(ScriptName("k16tansyuku", p), {Spec("s%03dn%d", {{u16(first), u16(last)}, {1, 4}})});
  }
  for (int p = 1; p <= 14; ++p) {
    add(ScriptName("k17tel", p),
        {Spec("t%03d_%03dn%d", {{u16(99 + 2 * p), u16(100 + 2 * p)}, {980, 999}, {1, 3}})});
  }
  // All eight key pages of a position: the page varies fastest, then the
  // index, then the key.
  for (int p = 1; p <= 26; ++p) {
    const std::uint16_t position = KeyPagePosition(p);
    add(ScriptName("k18nandemo", p),
        {SpecOrdered("i14_%03d_%02d_%dn%d", {2, 3, 1, 0},
                     {{position, position}, {1, 16}, {1, 4}, {1, 2},
                      {position, position}, {1, 16}, {5, 8}, {1, 2}})});
  }
  for (int p = 1; p <= 26; ++p) {
    // Page 16 names position 128, not 118.
    const std::uint16_t position = p == 16 ? 128 : KeyPagePosition(p);
    add(ScriptName("k19one", p), {Spec("i92_%03d_%02dn%d", {{position, position}, {1, 30}, {1, 3}})});
  }
  for (int p = 1; p <= 14; ++p) {
    add(ScriptName("u17tel", p), {Spec("t%03d_%03dn%d", {{u16(100 + p), u16(100 + p)}, {980, 999}, {1, 3}})});
  }
}

// A table that fails these checks is a programming error.
void CheckTable(const std::vector<PageFieldList>& table) {
  std::unordered_set<std::string_view> names;
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "page-field table: %s\n", what.c_str());
    std::abort();
  };
  if (table.size() != kPageScriptCount) fail("list count " + std::to_string(table.size()));
  for (const PageFieldList& list : table) {
    if (!names.insert(list.scriptName).second) fail("script listed twice: " + list.scriptName);
    if (list.specs.empty()) fail("no specs: " + list.scriptName);
    for (const PageFieldSpec& fieldSpec : list.specs) {
      const int count = ConversionCount(fieldSpec.nameFormat);
      const bool literal = fieldSpec.setCount == 0 && count == 0 && fieldSpec.ranges.empty();
      const bool patterned = fieldSpec.setCount > 0 && fieldSpec.argumentCount == count && count <= 4 &&
                             fieldSpec.ranges.size() == static_cast<std::size_t>(fieldSpec.setCount * count);
      bool permutation = true;
      for (int a = 0; patterned && a < count; ++a) {
        int uses = 0;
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

const std::vector<PageFieldList>& PageFieldTable() {
  static const std::vector<PageFieldList> table = [] {
    std::vector<PageFieldList> t;
    t.reserve(kPageScriptCount);
    AddSettingsPages(t);
    AddPhoneBookAndKeyPages(t);
    CheckTable(t);
    return t;
  }();
  return table;
}

const PageFieldList* FindPageFieldList(std::string_view scriptName) {
  static const std::unordered_map<std::string_view, const PageFieldList*> index = [] {
    std::unordered_map<std::string_view, const PageFieldList*> m;
    for (const PageFieldList& list : g_PageFieldTable) m.emplace(list.scriptName, &list);
    return m;
  }();
  const auto it = index.find(scriptName);
  return it == index.end() ? nullptr : it->second;
}

std::string FormatFieldName(std::string_view format, const std::array<int, 4>& arguments) {
  std::string name;
  std::size_t next = 0;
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
    if (c.length == 0) {
      name += '%';
      continue;
    }
    const int value = next < arguments.size() ? arguments[next] : 0;
    ++next;
    std::string digits = std::to_string(value);
    if (digits.size() < static_cast<std::size_t>(c.width)) {
      digits.insert(value < 0 && c.zeros ? 1 : 0, c.width - digits.size(), c.zeros ? '0' : ' ');
    }
    name += digits;
    i += c.length - 1;
  }
  if (name.size() > kFieldNameMax) name.resize(kFieldNameMax);
  return name;
}

void ExpandFieldSpec(const PageFieldSpec& fieldSpec,
                     const std::function<void(std::string_view name)>& callback) {
  if (fieldSpec.setCount == 0) {
    callback(fieldSpec.nameFormat.substr(0, kFieldNameMax));
    return;
  }
  const int count = fieldSpec.argumentCount;
  for (int set = 0; set < fieldSpec.setCount; ++set) {
    const PageFieldRange* range = &fieldSpec.ranges[static_cast<std::size_t>(set * count)];
    bool empty = false;
    std::array<int, 4> value{};
    for (int a = 0; a < count; ++a) {
      value[a] = range[a].first;
      empty = empty || range[a].first > range[a].last;
    }
    if (empty) continue;
    for (;;) {
      callback(FormatFieldName(fieldSpec.nameFormat, value));
      int k = 0;
      for (; k < count; ++k) {
        const int a = fieldSpec.order[k];
        if (value[a] < range[a].last) {
          ++value[a];
          break;
        }
        value[a] = range[a].first;
      }
      if (k == count) break;
    }
  }
}
