#pragma once
// Replacing a file whole: the new bytes go into a new file of a unique name
// beside the target, reach the disk, and only then is that file renamed over
// the target. On any failure the new file is removed and the target is as it
// was; a reader sees either the old file or the new one, never a part.

#include <filesystem>
#include <string_view>

namespace platform {

// Writes the bytes as the file at target. A symbolic link is followed to the
// end of its chain: the file it names is replaced and the link stays. A
// target that exists and is no regular file (a folder, a device) is left
// alone and answers false. The new file takes the permission bits of the file
// it replaces, or 0666 less the umask when there is none. True when the target
// now holds the bytes.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
