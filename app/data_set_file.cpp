/*
 * Rewrites data-set.txt: a new header with the current local time, then the records of ten dset
 * files, copied piece by piece through a fixed buffer.
 */
#include "app/data_set_file.h"

#include <cstring>
#include <fstream>

#include "directory/data_file_format.h"
#include "platform/clock.h"

namespace {

// The record size of the dset files; the buffer leaves NULs behind a piece.
constexpr std::streamsize kPieceBytes = 192;
constexpr std::size_t kBufferBytes = 256;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string DsetFileName(int i) {
  // dset-000.txt ... dset-800.txt, then dset-9000.txt (there is no dset-900.txt).
  return i < 9 ? "dset-" + std::to_string(i) + "00.txt" : "dset-" + std::to_string(i) + "000.txt";
}

void AppendRecords(std::ifstream& in, std::ofstream& out) {
  in.ignore(static_cast<std::streamsize>(kDataFileHeaderLineBytes));
  for (;;) {
    // Zeroed anew for each piece. At most 192 of the 256 bytes are filled, so the white-space loop
    // and strlen meet a NUL inside the buffer, and a short last piece carries nothing over from
    // the one before.
    char buffer[kBufferBytes] = {};
    in.read(buffer, kPieceBytes);
    // A short last piece sets the stream's fail state but has a count above 0, so it is still
    // written; the next read counts 0 and ends the loop.
    if (in.gcount() <= 0) return;
    const char* piece = buffer;
    while (IsWhiteSpace(*piece)) ++piece;
    out.write(piece, static_cast<std::streamsize>(std::strlen(piece)));
  }
}

}  // namespace

void AssembleDataSetFile(const std::string& folder) {
  std::ofstream out(folder + kDataSetFileName, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return;
  const DataFileHeaderLine header = MakeDataSetHeaderLine(platform::CurrentLocalTime());
  out.write(header.Bytes().data(), static_cast<std::streamsize>(header.Bytes().size()));
  for (int i = 0; i <= 9; ++i) {
    std::ifstream in(folder + DsetFileName(i), std::ios::binary);
    if (in.is_open()) AppendRecords(in, out);
  }
}
