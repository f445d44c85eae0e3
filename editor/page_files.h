#pragma once
// The files that the request worker sends for a page: the value script of a
// page, generated from the memory image, and a template page copied to a
// temporary page. The worker's BuildPageScript and BuildPageFromTemplate call
// these with its configuration, the server's data-posted flag and its owner
// window; it sends the file written and deletes it.
//
// URL paths use backslashes as separators ("\16tansyuku_01m.js"). Templates
// are read from the server's root folder; what is generated is written to
// the server's private folder of the run, never beside the templates.

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/dialog.h"

// Largest value text and template: 1,024,000 bytes with the closing zero.
inline constexpr std::size_t kPageBufferSize = 1024000;

// The root folder followed by the URL path, backslashes as "/", every run of
// separators reduced to one.
std::string PageFilePath(std::string_view rootFolder, std::string_view urlPath);

struct PageFolder {
  std::string rootFolder;  // the server's root folder: the templates
  std::string workFolder;  // the server's folder of the run: generated files
  ui::Window owner;        // owner of the error boxes
};

// A new folder that only this user may enter (mode 0700) for the generated
// files of one run of the server: below XDG_RUNTIME_DIR when that names a
// folder where one can be made, else below the temporary folder. Empty when
// none can be made.
std::string MakePrivateRunFolder();

// Writes the value script that urlPath names (a name containing "m.js") and
// answers 1 with its path in fileName, or 0 when nothing was written (the
// worker then answers 404).
// - The script name is the path with every backslash removed.
// - With the duplicate check on, the edit copy first meets the live entries:
//   after a phone-book post (dataPosted 1) the live entries take the edit
//   copy and the page is stored again (page: the two digits after the first
//   "_", kind 1 for a "16tansyuku_" path, else 0) and dataPosted is cleared;
//   otherwise the edit copy takes the live entries.
// - A name the page-field table lacks writes nothing, and so does a folder
//   without a work folder.
// - The file, work folder + path, is replaced; a file that cannot be created,
//   written or closed answers 0, a write or close failure after a box
//   "THMLファイルCloseERR。: " and the error number.
int BuildPageScript(const PageFolder& folder, std::string_view urlPath, int& dataPosted,
                    std::string& fileName);

// Copies the template root folder + urlPath into tempPageName (a page of the
// server's page table), each line feed as CR LF, up to its first zero byte
// and at most 1,023,999 bytes. Answers 1, or 0 when the template cannot be
// opened or the page cannot be created or written. A read error shows the box
// "THMLファイルCloseERR。: " and the error number and goes on with what was
// read.
int BuildPageFromTemplate(const PageFolder& folder, std::string_view urlPath,
                          std::string_view tempPageName);
