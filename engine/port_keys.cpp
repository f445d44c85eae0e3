/*
 * Keeps, per port, what each programmable key does and which lamp shows it. Two catalogues of
 * function names are expanded at compile time into g_KeyFunctionTable, and the port's status picks
 * the set that turns a function number into a lamp id. A port's row in g_PortKeyTables holds both
 * sides: two bytes per key for its function, then one byte per lamp id naming the key whose lamp
 * it uses. Setting or clearing a key therefore has to change both parts together. Replacing a
 * function runs clear before set, because the old entry is the only record of which lamp byte to
 * release.
 */
#include "engine/port_keys.h"

#include <iterator>
#include <string_view>

#include "engine/image.h"

namespace {

// One line of the catalogue: functions first..last get the lamp ids from
// firstId on and the name prefix, followed by a counter of `width` digits
// that starts at counterStart (width 0: no counter).
struct NameRow {
  // The range is inclusive and has to lie within 0-69 or 800-999, the numbers RecordIndex has a
  // place for.
  std::uint16_t first;
  std::uint16_t last;
  // Id of function `first`; each following function gets the next id. 0 means no lamp, so a row
  // with firstId 0 should cover a single function.
  std::uint8_t firstId;
  std::string_view prefix;  // CP932
  // Counter printed for `first`, independent of the function number: 801 prints 01, while 900
  // prints 00.
  std::uint8_t counterStart;
  // 0, 1 or 2. With 1 only the last digit of the counter is printed, so a range that counts past 9
  // needs 2.
  std::uint8_t width;
};

// Lamp ids are not unique within this set: functions 1 and 801 both have id 1, and 878 and 928
// both have id 78. Such functions share one lamp byte per port, so the key set last is the one it
// names.
constexpr NameRow kFirstSet[] = {
    {0, 0, 0, "\x8B\x40\x94\x5C\x82\xC8\x82\xB5", 0, 0},  // 0: 機能なし
    {1, 12, 1, "\x8A\x4F\x90\xFC", 1, 2},  // 1-12: 外線01 to 外線12
    {801, 810, 1, "\x46\x41\x58\x8E\xF3\x90\x4D", 1, 2},  // 801-810: FAX受信01 to FAX受信10
    {851, 858, 51, "\x97\xAF\x8E\xE7\x98\x5E\x92\xCA\x92\x6D", 1, 1},  // 851-858: 留守録通知1 to 留守録通知8
    {861, 868, 61, "\x8D\xC4\x90\xB6", 1, 1},  // 861-868: 再生1 to 再生8
    {877, 877, 77, "\x96\xDF\x82\xE8", 0, 0},  // 877: 戻り
    {878, 878, 78, "\x91\x97\x82\xE8", 0, 0},  // 878: 送り
    {879, 879, 79, "\x8F\xC1\x8B\x8E", 0, 0},  // 879: 消去
    {880, 880, 80, "\x92\xE2\x8E\x7E", 0, 0},  // 880: 停止
    {881, 888, 81, "\x82\xC8\x82\xF1\x82\xC5\x82\xE0", 1, 1},  // 881-888: なんでも1 to なんでも8
    {899, 899, 49, "\x96\xE9\x8A\xD4\x90\xD8\x91\xD6\x44\x48", 0, 0},  // 899: 夜間切替DH
    {900, 911, 50, "\x96\xE9\x8A\xD4\x90\xD8\x91\xD6", 0, 2},  // 900-911: 夜間切替00 to 夜間切替11
    {927, 927, 77, "\x98\x5E\x89\xB9\x8E\xE6\x8F\xC1", 0, 0},  // 927: 録音取消
    {928, 931, 78, "\xD2\xAF\xBE\xB0\xBC\xDE", 0, 1},  // 928-931: ﾒｯｾｰｼﾞ0 to ﾒｯｾｰｼﾞ3
    {932, 932, 82, "\x89\xB9\x97\xCA\xB1\xAF\xCC\xDF", 0, 0},  // 932: 音量ｱｯﾌﾟ
    {934, 934, 84, "\x8B\x4B\x90\xA7\x89\xF0\x8F\x9C", 0, 0},  // 934: 規制解除
    {938, 938, 88, "\x8B\x91\x94\xDB\x93\x6F\x98\x5E", 0, 0},  // 938: 拒否登録
    {939, 939, 89, "\x94\xD4\x8D\x86\x92\xCA\x92\x6D", 0, 0},  // 939: 番号通知
    {940, 940, 90, "\x94\xD4\x8D\x86\x94\xF1\x92\xCA\x92\x6D", 0, 0},  // 940: 番号非通知
    {941, 941, 91, "\x93\x5D\x91\x97\x93\x64\x98\x62", 0, 0},  // 941: 転送電話
    {942, 942, 92, "\x92\xC7\x82\xC1\x82\xA9\x82\xAF\x93\x5D\x91\x97", 0, 0},  // 942: 追っかけ転送
    {943, 943, 93, "\xC2\xB2\xDD\x93\x5D\x91\x97", 0, 0},  // 943: ﾂｲﾝ転送
    {944, 944, 94, "\x95\x73\x89\x9E\x93\x9A\x93\x5D\x91\x97", 0, 0},  // 944: 不応答転送
    {945, 945, 95, "\x95\x73\x89\x9E\x93\x9A\x92\xC7\x82\xC1\x82\xA9\x82\xAF", 0, 0},  // 945: 不応答追っかけ
    {946, 946, 96, "\x95\x73\x89\x9E\x93\x9A\xC2\xB2\xDD", 0, 0},  // 946: 不応答ﾂｲﾝ
    {947, 947, 97, "\x97\xAF\x8E\xE7\x98\x5E", 0, 0},  // 947: 留守録
    {948, 948, 98, "\x89\x9E\x93\x9A\x90\xEA\x97\x70", 0, 0},  // 948: 応答専用
    {949, 949, 99, "\x98\x62\x92\x86\x8F\x88\x97\x9D", 0, 0},  // 949: 話中処理
    {950, 950, 100, "\x93\x5D\x91\x97\x2F\x97\xAF\x8E\xE7\x98\x5E", 0, 0},  // 950: 転送/留守録
    {951, 951, 101, "\x92\xCA\x8F\xED\x92\x85\x90\x4D", 0, 0},  // 951: 通常着信
    {953, 958, 103, "\x93\x5D\x91\x97\x90\xE6", 1, 1},  // 953-958: 転送先1 to 転送先6
    {960, 963, 110, "\xC5\xDD\xC3\xDE\xD3", 1, 1},  // 960-963: ﾅﾝﾃﾞﾓ1 to ﾅﾝﾃﾞﾓ4
    {964, 964, 115, "\x93\xE0\x90\xFC\x93\x64\x98\x62\x92\xA0", 0, 0},  // 964: 内線電話帳
    {965, 965, 116, "\x94\xAD\x90\x4D", 0, 0},  // 965: 発信
    {966, 966, 117, "\x97\xAF\x8E\xE7\x98\x5E\xD3\xC6\xC0", 0, 0},  // 966: 留守録ﾓﾆﾀ
    {967, 967, 118, "\xCD\xAF\xC4\xDE\xBE\xAF\xC4\x90\xD8\x91\xD6", 0, 0},  // 967: ﾍｯﾄﾞｾｯﾄ切替
    {968, 968, 119, "\x8D\xC4\x94\xAD\x90\x4D", 0, 0},  // 968: 再発信
    {969, 969, 120, "\x92\x5A\x8F\x6B\x2F\x93\x64\x98\x62\x92\xA0", 0, 0},  // 969: 短縮/電話帳
    {970, 970, 121, "\x92\x5A\x8F\x6B\x32", 0, 0},  // 970: 短縮2
    {971, 971, 122, "\x82\xA8\x91\xD2\x82\xBD\x82\xB9", 0, 0},  // 971: お待たせ
    {972, 972, 123, "\x98\x5E\x89\xB9", 0, 0},  // 972: 録音
    {975, 975, 126, "\xCC\xDF\xD8\xBE\xAF\xC4", 0, 0},  // 975: ﾌﾟﾘｾｯﾄ
    {976, 979, 127, "\x8F\x6F\x91\xDE", 1, 1},  // 976-979: 出退1 to 出退4
    {980, 980, 131, "\x93\xE0\x90\xFC", 0, 0},  // 980: 内線
    {981, 981, 132, "\x97\xAF\x8E\xE7\x90\xD8\x91\xD6", 0, 0},  // 981: 留守切替
    {982, 982, 133, "\xCF\xB2\xB8", 0, 0},  // 982: ﾏｲｸ
    {983, 983, 134, "\x33\x8E\xD2\x89\xEF\x8B\x63", 0, 0},  // 983: 3者会議
    {984, 984, 135, "\x95\x73\x8D\xDD", 0, 0},  // 984: 不在
    {985, 985, 136, "\x93\x90\x92\xAE\x96\x68\x8E\x7E", 0, 0},  // 985: 盗聴防止
    {986, 989, 137, "\xD8\xD3\xBA\xDD", 1, 1},  // 986-989: ﾘﾓｺﾝ1 to ﾘﾓｺﾝ4
    {990, 990, 141, "\x92\xAE\x98\x62", 0, 0},  // 990: 聴話
    {991, 991, 142, "\x97\x9A\x97\xF0", 0, 0},  // 991: 履歴
    {992, 992, 143, "\xB7\xB0\xCA\xDF\xAF\xC4\xDE", 0, 0},  // 992: ｷｰﾊﾟｯﾄﾞ
    {993, 993, 144, "\xBB\xB0\xCB\xDE\xBD", 0, 0},  // 993: ｻｰﾋﾞｽ
    {994, 994, 145, "\xCC\xAF\xB8\x2F\xB8\xD8\xB1", 0, 0},  // 994: ﾌｯｸ/ｸﾘｱ
    {995, 995, 146, "\x93\x5D\x91\x97", 0, 0},  // 995: 転送
    {996, 996, 147, "\x91\xE3\x97\x9D\x89\x9E\x93\x9A\x2F\x90\xD8\x91\xD6", 0, 0},  // 996: 代理応答/切替
    {998, 998, 149, "\x8E\xA9\x8C\xC8\x95\xDB\x97\xAF", 0, 0},  // 998: 自己保留
    {999, 999, 150, "\xBD\xC0\xB0\xC4", 0, 0},  // 999: ｽﾀｰﾄ
};

// A number named in both sets has the same lamp id in both, though its name may differ (938 is id
// 88 in each). Numbers missing here, such as 9-12 or 801-810, become unused records with id 0, so
// assigning them on a port of this set changes no lamp byte.
constexpr NameRow kSecondSet[] = {
    {0, 0, 0, "\xB7\xC9\xB3\xC5\xBC", 0, 0},  // 0: ｷﾉｳﾅｼ
    {1, 8, 1, "\x43\x4F\x2C", 1, 2},  // 1-8: CO,01 to CO,08
    {899, 899, 49, "\xD6\xD9\xB7\xD8\xB6\xB4\x44\x48", 0, 0},  // 899: ﾖﾙｷﾘｶｴDH
    {900, 911, 50, "\xD6\xD9\xB7\xD8\xB6\xB4", 0, 2},  // 900-911: ﾖﾙｷﾘｶｴ00 to ﾖﾙｷﾘｶｴ11
    {928, 931, 78, "\xD2\xAF\xBE\xB0\xBC\xDE", 0, 1},  // 928-931: ﾒｯｾｰｼﾞ0 to ﾒｯｾｰｼﾞ3
    {933, 933, 83, "\xD2\xB2\xC4\xDE\xB3\xC3\xB2\xBC", 0, 0},  // 933: ﾒｲﾄﾞｳﾃｲｼ
    {934, 934, 84, "\xB7\xBE\xB2\xB6\xB2\xBC\xDE\xAE", 0, 0},  // 934: ｷｾｲｶｲｼﾞｮ
    {935, 935, 85, "\xBB\xB2\xBE\xB2\x31", 0, 0},  // 935: ｻｲｾｲ1
    {936, 936, 86, "\xBB\xB2\xBE\xB2\x32", 0, 0},  // 936: ｻｲｾｲ2
    {937, 937, 87, "\xD3\xC4\xDE\xD8", 0, 0},  // 937: ﾓﾄﾞﾘ
    {938, 938, 88, "\xB5\xB8\xD8", 0, 0},  // 938: ｵｸﾘ
    {939, 939, 89, "\xBC\xAE\xB3\xB7\xAE", 0, 0},  // 939: ｼｮｳｷｮ
    {940, 940, 90, "\xC3\xB2\xBC", 0, 0},  // 940: ﾃｲｼ
    {941, 941, 91, "\xC3\xDD\xBF\xB3\xC3\xDE\xDD\xDC", 0, 0},  // 941: ﾃﾝｿｳﾃﾞﾝﾜ
    {942, 942, 92, "\xB5\xAF\xB6\xB9\xC3\xDD\xBF\xB3", 0, 0},  // 942: ｵｯｶｹﾃﾝｿｳ
    {943, 943, 93, "\xC2\xB2\xDD\xC3\xDD\xBF\xB3", 0, 0},  // 943: ﾂｲﾝﾃﾝｿｳ
    {944, 944, 94, "\xCC\xB5\xB3\xC4\xB3\xC3\xDD\xBF\xB3", 0, 0},  // 944: ﾌｵｳﾄｳﾃﾝｿｳ
    {945, 945, 95, "\xCC\xB5\xB3\xC4\xB3\xB5\xAF\xB6\xB9", 0, 0},  // 945: ﾌｵｳﾄｳｵｯｶｹ
    {946, 946, 96, "\xCC\xB5\xB3\xC4\xB3\xC2\xB2\xDD", 0, 0},  // 946: ﾌｵｳﾄｳﾂｲﾝ
    {947, 947, 97, "\xD9\xBD\xDB\xB8", 0, 0},  // 947: ﾙｽﾛｸ
    {948, 948, 98, "\xB5\xB3\xC4\xB3\xBE\xDD\xD6\xB3", 0, 0},  // 948: ｵｳﾄｳｾﾝﾖｳ
    {949, 949, 99, "\xDC\xC1\xAD\xB3\xBC\xAE\xD8", 0, 0},  // 949: ﾜﾁｭｳｼｮﾘ
    {950, 950, 100, "\xC3\xDD\xBF\xB3\x2F\xD9\xBD\xDB\xB8", 0, 0},  // 950: ﾃﾝｿｳ/ﾙｽﾛｸ
    {951, 951, 101, "\xC1\xAC\xB8\xBC\xDD", 0, 0},  // 951: ﾁｬｸｼﾝ
    {953, 958, 103, "\xC3\xDD\xBF\xB3\xBB\xB7", 1, 1},  // 953-958: ﾃﾝｿｳｻｷ1 to ﾃﾝｿｳｻｷ6
    {960, 963, 110, "\xC5\xDD\xC3\xDE\xD3", 1, 1},  // 960-963: ﾅﾝﾃﾞﾓ1 to ﾅﾝﾃﾞﾓ4
    {965, 965, 116, "\xCA\xAF\xBC\xDD", 0, 0},  // 965: ﾊｯｼﾝ
    {966, 966, 117, "\xD9\xBD\xDB\xB8\x20\xD3\xC6\xC0", 0, 0},  // 966: ﾙｽﾛｸ ﾓﾆﾀ
    {967, 967, 118, "\xCD\xAF\xC4\xDE\x53", 0, 0},  // 967: ﾍｯﾄﾞS
    {968, 968, 119, "\xBB\xB2\xCA\xAF\xBC\xDD", 0, 0},  // 968: ｻｲﾊｯｼﾝ
    {969, 969, 120, "\xC0\xDD\xBC\xAD\xB8", 0, 0},  // 969: ﾀﾝｼｭｸ
    {970, 970, 121, "\xC0\xDD\xBC\xAD\xB8\x32", 0, 0},  // 970: ﾀﾝｼｭｸ2
    {971, 971, 122, "\xB5\xCF\xC0\xBE", 0, 0},  // 971: ｵﾏﾀｾ
    {972, 972, 123, "\xDB\xB8\xB5\xDD", 0, 0},  // 972: ﾛｸｵﾝ
    {975, 975, 126, "\xCC\xDF\xD8\xBE\xAF\xC4", 0, 0},  // 975: ﾌﾟﾘｾｯﾄ
    {976, 979, 127, "\xBC\xAD\xAF\xC0\xB2", 1, 1},  // 976-979: ｼｭｯﾀｲ1 to ｼｭｯﾀｲ4
    {980, 980, 131, "\xC5\xB2\xBE\xDD", 0, 0},  // 980: ﾅｲｾﾝ
    {981, 981, 132, "\xD9\xBD\xB7\xD8\xB6\xB4", 0, 0},  // 981: ﾙｽｷﾘｶｴ
    {982, 982, 133, "\xCF\xB2\xB8", 0, 0},  // 982: ﾏｲｸ
    {983, 983, 134, "\x33\xB6\xB2\xB7\xDE", 0, 0},  // 983: 3ｶｲｷﾞ
    {984, 984, 135, "\xCC\xBB\xDE\xB2", 0, 0},  // 984: ﾌｻﾞｲ
    {985, 985, 136, "\xDB\xB8\xB5\xDD\x32", 0, 0},  // 985: ﾛｸｵﾝ2
    {986, 989, 137, "\xD8\xD3\xBA\xDD", 1, 1},  // 986-989: ﾘﾓｺﾝ1 to ﾘﾓｺﾝ4
    {990, 990, 141, "\xC1\xAE\xB3\xDC", 0, 0},  // 990: ﾁｮｳﾜ
    {991, 991, 142, "\xD8\xDA\xB7", 0, 0},  // 991: ﾘﾚｷ
    {992, 992, 143, "\xB7\xB0\xCA\xDF\xAF\xC4\xDE", 0, 0},  // 992: ｷｰﾊﾟｯﾄﾞ
    {993, 993, 144, "\xBB\xB0\xCB\xDE\xBD", 0, 0},  // 993: ｻｰﾋﾞｽ
    {994, 994, 145, "\xCC\xAF\xB8", 0, 0},  // 994: ﾌｯｸ
    {995, 995, 146, "\xC3\xDD\xBF\xB3", 0, 0},  // 995: ﾃﾝｿｳ
    {996, 996, 147, "\xC0\xDE\xB2\xD8", 0, 0},  // 996: ﾀﾞｲﾘ
    {998, 998, 149, "\xBC\xDE\xBA\xCE\xD8\xB3", 0, 0},  // 998: ｼﾞｺﾎﾘｳ
    {999, 999, 150, "\xBD\xC0\xB0\xC4", 0, 0},  // 999: ｽﾀｰﾄ
};

// Name of each number that has a place in the table but no row in the catalogue; its record has id
// 0.
constexpr std::string_view kUnusedFirst = "\x28\x96\xA2\x8E\x67\x97\x70\x29";  // (未使用)
constexpr std::string_view kUnusedSecond = "\x28\xD0\xBC\xD6\xB3\x29";         // (ﾐｼﾖｳ)

// Packs the two used number ranges together: 0-69 stay as they are and 800-999 follow as 70-269,
// so 980 gives 250. Anything else gives the record count, one past the last index, which
// FindKeyFunction takes as "no record".
constexpr unsigned RecordIndex(unsigned d) {
  if (d < 70) return d;
  if (d >= 800 && d <= 999) return d - 730;
  return kKeyFunctionRecords;
}

// chosen: the three further names of a record are blank.
constexpr KeyFunctionRecord MakeRecord(unsigned id, std::string_view prefix, unsigned counter,
                                       unsigned width) {
  // The name is written from the left over blanks, so it ends in blanks and not in a NUL. The
  // tables are built at compile time, so a prefix and counter too long for the field stop the
  // build instead of overrunning it.
  KeyFunctionRecord record{};
  record.id = static_cast<std::uint8_t>(id);
  for (auto& name : record.names) {
    for (char& c : name) c = ' ';
  }
  unsigned at = 0;
  for (char c : prefix) record.names[0][at++] = c;
  // Prints the counter with leading zeros, highest digit first. For width 2 the divisor runs 10, 1
  // and then 0, which ends the loop: counter 7 gives "07". Width 0 skips the loop.
  for (unsigned divisor = width == 2 ? 10 : 1; width != 0 && divisor != 0; divisor /= 10) {
    record.names[0][at++] = static_cast<char>('0' + counter / divisor % 10);
  }
  return record;
}

template <std::size_t N>
constexpr std::array<KeyFunctionRecord, kKeyFunctionRecords> BuildSet(const NameRow (&rows)[N],
                                                                      std::string_view unused) {
  // Every record is filled as unused first, so the rows need to list only the numbers that have a
  // name. If two rows covered the same number, the later one would win.
  std::array<KeyFunctionRecord, kKeyFunctionRecords> set{};
  for (auto& record : set) record = MakeRecord(0, unused, 0, 0);
  for (const NameRow& row : rows) {
    for (unsigned d = row.first; d <= row.last; ++d) {
      const unsigned offset = d - row.first;
      // Id and counter advance together from their own starts: for 911 in the row 900-911 the
      // offset is 11, giving id 61 and the counter "11". A row reaching into 70-799 would index
      // past the array and fail to compile.
      set[RecordIndex(d)] = MakeRecord(row.firstId + offset, row.prefix, row.counterStart + offset,
                                       row.width);
    }
  }
  return set;
}

// The key entries (two bytes a key) come first, then the lamp bytes of the
// function ids 1..192.
constexpr unsigned kFirstLampByte = 2 * kKeysPerPort;

// Ports and keys count from 1. The functions that change a single key check this first, since
// KeyEntry, LampByte and FunctionSetOfPort subtract 1 without a check of their own.
bool IsKeyOfTable(unsigned c, unsigned k) {
  return c >= 1 && c <= std::size(g_PortKeyTables) && k >= 1 && k <= kKeysPerPort;
}

// The value a lamp byte holds to name key k, for example 0x99 for key 31. A lamp byte of 0 names
// no key.
std::uint8_t LampValueOfKey(unsigned k) { return g_KeyLampTable[k][3]; }

// Returns the first index of g_KeyFunctionTable. It reads the port record at each call, so the set
// follows the port's present status and is not stored with the key.
unsigned FunctionSetOfPort(unsigned c) {
  const PortRecord& record = g_PortRecords[c - 1];
  const bool first = record.terminalStatus == 0 && (record.status == 0x10 || record.status == 0x11);
  return first ? 0 : 1;
}

// The lamp id of function d for port c; 0 for none.
unsigned FunctionId(unsigned c, unsigned d) {
  // Two cases end in 0: numbers without a record (70-799) and records without a lamp, such as
  // unused ones and function 0. Callers must test for 0 before using LampByte.
  const KeyFunctionRecord* record = FindKeyFunction(FunctionSetOfPort(c), d);
  return record != nullptr ? record->id : 0;
}

// Reads four decimal digits, one per nibble with the highest first: 0x0980 gives 980.
unsigned BcdValue(std::uint16_t b) {
  return (b >> 12 & 0xF) * 1000 + (b >> 8 & 0xF) * 100 + (b >> 4 & 0xF) * 10 + (b & 0xF);
}

}  // namespace

// The order matters: index 0 is the set FunctionSetOfPort picks for status 0x10 or 0x11 with
// terminalStatus 0, index 1 the one for all other ports. constinit guarantees that the table is
// ready before any code runs.
constinit const std::array<std::array<KeyFunctionRecord, kKeyFunctionRecords>, 2>
    g_KeyFunctionTable = {BuildSet(kFirstSet, kUnusedFirst), BuildSet(kSecondSet, kUnusedSecond)};

// chosen: bytes 1 and 2 of each row, which nothing reads, are 0.
// clang-format off
const std::uint8_t g_KeyLampTable[kKeysPerPort + 1][4] = {
    /*  0 */ {0x00, 0, 0, 0x00},
    /*  1 */ {0x14, 0, 0, 0x80},
    /*  2 */ {0x15, 0, 0, 0x81},
    /*  3 */ {0x16, 0, 0, 0x82},
    /*  4 */ {0x17, 0, 0, 0x83},
    /*  5 */ {0x18, 0, 0, 0x84},
    /*  6 */ {0x19, 0, 0, 0x85},
    /*  7 */ {0x1A, 0, 0, 0x86},
    /*  8 */ {0x1B, 0, 0, 0x87},
    /*  9 */ {0x1C, 0, 0, 0x88},
    /* 10 */ {0x1D, 0, 0, 0x89},
    /* 11 */ {0x1E, 0, 0, 0x8A},
    /* 12 */ {0x1F, 0, 0, 0x8B},
    /* 13 */ {0x24, 0, 0, 0x8C},
    /* 14 */ {0x25, 0, 0, 0x8D},
    /* 15 */ {0x26, 0, 0, 0x8E},
    /* 16 */ {0x27, 0, 0, 0x8F},
    /* 17 */ {0x2C, 0, 0, 0x90},
    /* 18 */ {0x2D, 0, 0, 0x91},
    /* 19 */ {0x2E, 0, 0, 0x92},
    /* 20 */ {0x2F, 0, 0, 0x93},
    /* 21 */ {0x34, 0, 0, 0x94},
    /* 22 */ {0x35, 0, 0, 0x95},
    /* 23 */ {0x36, 0, 0, 0x96},
    /* 24 */ {0x37, 0, 0, 0x97},
    /* 25 */ {0x10, 0, 0, 0x9A},
    /* 26 */ {0x11, 0, 0, 0x9B},
    /* 27 */ {0x12, 0, 0, 0x9C},
    /* 28 */ {0x0C, 0, 0, 0x98},
    /* 29 */ {0x0D, 0, 0, 0x9D},
    /* 30 */ {0x0E, 0, 0, 0x9F},
    /* 31 */ {0x0F, 0, 0, 0x99},
    /* 32 */ {0x13, 0, 0, 0x9E},
};
// clang-format on

std::uint8_t* KeyEntry(unsigned c, unsigned k) { return &g_PortKeyTables[c - 1][2 * (k - 1)]; }

// Id 1 is the first byte after the key entries. The id must not be 0: that would address the
// second byte of the last key's entry.
std::uint8_t& LampByte(unsigned c, unsigned id) {
  return g_PortKeyTables[c - 1][kFirstLampByte + id - 1];
}

// Returns nullptr for a set above 1 or a number outside 0-69 and 800-999. A number without a
// function inside those ranges still gets a record, the unused one with id 0, so a non-null result
// does not mean that the function exists.
const KeyFunctionRecord* FindKeyFunction(unsigned set, unsigned d) {
  const unsigned index = RecordIndex(d);
  if (set > 1 || index >= kKeyFunctionRecords) return nullptr;
  return &g_KeyFunctionTable[set][index];
}

// Writes entries and lamp bytes directly, without SetKeyFunction, so the result does not depend on
// the port's status or function set. Lamp bytes above id 80 keep their values, except the five
// listed in kDefaultLamps.
void InitPortKeyDefaults() {
  // Keys 1-12 carry functions 1-12 and show their lamps (ids 1-12); the
  // lamps of the ids up to 80 are cleared.
  constexpr unsigned kNumberedKeys = 12;
  constexpr unsigned kClearedLampIds = 80;
  // Key 31 carries function 980.
  constexpr unsigned kKey980 = 31;
  // Function 980 as a key entry: the hundreds digit in the first byte, tens and ones as BCD in the
  // second.
  constexpr std::uint8_t kFunction980[2] = {FunctionKeyByte(9), 0x80};
  // Lamp ids that the keys 25, 26, 28, 29 and 31 show by default.
  struct DefaultLamp {
    unsigned id;
    unsigned key;
  };
  // No catalogue row hands out ids 151-153, so SetKeyFunction and ClearKeyFunction leave these
  // lamp bytes as they are set here.
  constexpr DefaultLamp kDefaultLamps[] = {{131, 26}, {147, 25}, {151, 28}, {152, 31}, {153, 29}};

  for (unsigned c = 1; c <= kDefaultKeyPorts; ++c) {
    for (unsigned k = 1; k <= kKeysPerPort; ++k) {
      std::uint8_t* entry = KeyEntry(c, k);
      entry[0] = FunctionKeyByte(0);
      // The number as two BCD digits: key 12 gives 1 << 4 | 2 = 0x12. Keys above 12 get function
      // 0.
      entry[1] = k <= kNumberedKeys ? static_cast<std::uint8_t>((k / 10) << 4 | k % 10) : 0;
    }
    // Has to follow the loop above, which gives key 31 function 0 like the other keys after 12.
    KeyEntry(c, kKey980)[0] = kFunction980[0];
    KeyEntry(c, kKey980)[1] = kFunction980[1];
    for (unsigned id = 1; id <= kClearedLampIds; ++id) {
      // For ids 1-12 the id, the function and the key are the same number, so the id can be used
      // as the key: id 3 gets 0x82.
      LampByte(c, id) = id <= kNumberedKeys ? LampValueOfKey(id) : 0;
    }
    for (const DefaultLamp& lamp : kDefaultLamps) LampByte(c, lamp.id) = LampValueOfKey(lamp.key);
  }
}

// Stores function b, four BCD digits, on key k and points the function's lamp byte at that key.
// The lamp byte of the key's previous function is not touched, which is why AssignKeyFunction
// clears the key first. A port or key out of range changes nothing.
void SetKeyFunction(unsigned c, unsigned k, std::uint16_t b) {
  if (!IsKeyOfTable(c, k)) return;
  unsigned d = BcdValue(b);
  // An entry has room for three digits. A larger number is stored as function 0, so b has to be
  // reset along with d, because the entry is built from b.
  if (d > 999) {
    b = 0;
    d = 0;
  }
  const unsigned id = FunctionId(c, d);
  // There is one lamp byte per id, so when a second key gets the same function, the lamp moves to
  // that key. A number without a lamp id, such as 123, is still stored in the entry.
  if (id != 0) LampByte(c, id) = LampValueOfKey(k);
  std::uint8_t* entry = KeyEntry(c, k);
  entry[0] = FunctionKeyByte(b >> 8 & 0xF);
  // Tens and ones stay in BCD: 0x0980 on key 31 stores 0x80 here, and lamp byte 131 gets 0x99.
  entry[1] = static_cast<std::uint8_t>(b & 0xFF);
}

// Releases the lamp of the key's function and leaves the key with function 0. The function is read
// back from the entry, so this has to run before the entry is overwritten.
void ClearKeyFunction(unsigned c, unsigned k) {
  if (!IsKeyOfTable(c, k)) return;
  // Column 0 singles out keys 28 (0x0C), 29 (0x0D) and 31 (0x0F). Clearing one of them also zeroes
  // lamp byte 78, 80 or 79, whatever function the key carries.
  switch (g_KeyLampTable[k][0]) {
    case 0x0C: LampByte(c, 78) = 0; break;
    case 0x0D: LampByte(c, 80) = 0; break;
    case 0x0F: LampByte(c, 79) = 0; break;
    default: break;
  }
  std::uint8_t* entry = KeyEntry(c, k);
  // Entries with another first byte are not read as a function number with a lamp. The hundreds
  // digits 0, 8 and 9 are enough, since the catalogue has no records from 100 to 799.
  if (entry[0] == FunctionKeyByte(0) || entry[0] == FunctionKeyByte(8) ||
      entry[0] == FunctionKeyByte(9)) {
    // Rebuilds the number from the high nibble of the first byte and the two BCD digits of the
    // second: 9, 8 and 0 give 900 + 80 + 0 = 980, whose lamp id is 131.
    const unsigned d = (entry[0] >> 4) * 100u + (entry[1] >> 4) * 10u + (entry[1] & 0xF);
    const unsigned id = FunctionId(c, d);
    if (id != 0) LampByte(c, id) = 0;
  }
  entry[0] = FunctionKeyByte(0);
  entry[1] = 0x00;
}

// Replaces the function of a key. Clear comes before set: in the other order it would wipe the new
// entry and its lamp, and the old function's lamp byte would go on naming this key.
void AssignKeyFunction(unsigned c, unsigned k, std::uint16_t b) {
  if (!IsKeyOfTable(c, k)) return;
  // The low nibble of the first byte is the entry's type. Types 10, 11 and 13 are kept when b is
  // 0, so a request for "no function" does not erase them; any other b replaces them too.
  const unsigned type = KeyEntry(c, k)[0] & 0xF;
  if ((type == 10 || type == 11 || type == 13) && b == 0) return;
  ClearKeyFunction(c, k);
  SetKeyFunction(c, k, b);
}

// Returns bits 2-3 of byte 16 of the port's settings as 0-3; a byte of 0x08 gives 2. A port out of
// range gives 0, which a caller cannot tell from a stored 0.
std::uint8_t GetLineModeBits(unsigned c) {
  if (c < 1 || c > std::size(g_PortSettings)) return 0;
  return (g_PortSettings[c - 1][16] >> 2) & 0x3;
}
