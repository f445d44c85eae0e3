#pragma once
// Reads one XML document from a file and hands out the text of its elements
// by tag name. No network access, no DTD loading, no entity expansion.
// A document declared in Shift_JIS (under any of its names) is read as CP932;
// element texts are handed out as CP932 bytes.

#include <filesystem>
#include <string>
#include <vector>

struct _xmlDoc;

class CXmlReader {
 public:
  CXmlReader();
  virtual ~CXmlReader();
  CXmlReader(const CXmlReader&) = delete;
  CXmlReader& operator=(const CXmlReader&) = delete;

  // 1 when the file parsed as a whole document, 0 when not (missing, empty,
  // cut short, malformed). A failed load leaves no document.
  int Load(const std::filesystem::path& path);

  // The text of every element of that tag name, in document order: the text
  // of the element and its descendants, line ends as LF, white space at its
  // start dropped. Empty when there is no such element or no document.
  std::vector<std::string> GetElementsByTagName(const std::string& name) const;

 private:
  std::filesystem::path path_;
  _xmlDoc* document_ = nullptr;
};
