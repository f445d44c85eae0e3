#pragma once
// Files of the transfer session: data files read whole, and the work files of
// the folder "Vel2_M", which hold the unit's password and phone books and are
// therefore created readable and writable by this user only.

#include <filesystem>
#include <string>
#include <string_view>

// The whole file, byte for byte; false when it cannot be opened or read (also
// a folder).
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Creates the file or empties it, without following a symbolic link, and
// writes the bytes; false when the file cannot be created, written or closed.
bool WriteWorkFile(const std::filesystem::path& path, std::string_view bytes);

// A new empty file in the folder whose unique name ends with ".tmp"; its path,
// or empty text when it cannot be made.
std::string MakeUniqueWorkFile(const std::filesystem::path& folder);

// Deletes every file of the folder whose name ends with ".tmp"; other entries
// stay. A missing folder is no error.
void DeleteTmpFiles(const std::filesystem::path& folder);

// The bytes with every LF written as CR LF (a text file's line ends).
std::string WithCrLf(std::string_view bytes);

// ASCII letters in lower case; other bytes (CP932 included) unchanged.
std::string LowerAscii(std::string_view text);
