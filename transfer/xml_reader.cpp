#include "transfer/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "platform/cp932.h"

namespace {

// The names under which a document may declare Shift_JIS; all are read as CP932
// so that the NEC and IBM extensions (such as "①" and "髙") load.
constexpr std::array<std::string_view, 13> kShiftJisNames = {
    "shift_jis", "shift-jis",    "sjis",  "x-sjis",     "ms_kanji",    "csshiftjis", "windows-31j",
    "cswindows31j", "cp932", "ms932", "x-ms-cp932", "windows-932", "sjis-win",
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The encoding named in the XML declaration at the very start of the bytes,
// empty when there is none.
std::string_view DeclaredEncoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return {};
  std::string_view decl = bytes.substr(0, bytes.find("?>"));
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  size_t i = at + 8;
  while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  size_t end = decl.find(decl[i], i + 1);
  if (end == std::string_view::npos) return {};
  return decl.substr(i + 1, end - i - 1);
}

bool IsShiftJis(std::string_view encoding) {
  return std::any_of(kShiftJisNames.begin(), kShiftJisNames.end(),
                     [&](std::string_view name) { return EqualsNoCase(encoding, name); });
}

// The whole file; false when it cannot be opened or read (also a folder).
bool ReadFile(const std::filesystem::path& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

void Silent(void*, const char*, ...) {}

std::string QualifiedName(const xmlNode* node) {
  std::string name = reinterpret_cast<const char*>(node->name);
  if (node->ns != nullptr && node->ns->prefix != nullptr) {
    name = reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
  }
  return name;
}

// The next node after `node` in document order within the subtree of `top`.
// Only elements are entered: the children of an entity reference or of the
// DTD are the entities' own nodes, not part of the document's content.
const xmlNode* NextInSubtree(const xmlNode* node, const xmlNode* top) {
  if ((node == top || node->type == XML_ELEMENT_NODE) && node->children != nullptr) return node->children;
  while (node != top) {
    if (node->next != nullptr) return node->next;
    node = node->parent;
  }
  return nullptr;
}

// The UTF-8 text of the element and its descendants: text and CDATA only, so
// an entity reference adds nothing.
std::string TextContent(const xmlNode* element) {
  std::string text;
  for (const xmlNode* n = element; n != nullptr; n = NextInSubtree(n, element)) {
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content != nullptr) {
      text += reinterpret_cast<const char*>(n->content);
    }
  }
  return text;
}

}  // namespace

CXmlReader::CXmlReader() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

CXmlReader::~CXmlReader() {
  if (document_ != nullptr) xmlFreeDoc(document_);
}

int CXmlReader::Load(const std::filesystem::path& path) {
  path_ = path;
  if (document_ != nullptr) {
    xmlFreeDoc(document_);
    document_ = nullptr;
  }
  std::string bytes;
  if (!ReadFile(path, bytes) || bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return 0;

  // No DTD loading, no entity substitution, no network: external entities
  // stay unresolved references, which add nothing to the text.
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  const char* encoding = nullptr;
  if (IsShiftJis(DeclaredEncoding(bytes))) {
    encoding = "CP932";
    options |= XML_PARSE_IGNORE_ENC;
  }
  xmlSetGenericErrorFunc(nullptr, Silent);
  const std::string url = path.string();  // base of relative references only
  document_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), url.c_str(), encoding, options);
  return document_ != nullptr ? 1 : 0;
}

std::vector<std::string> CXmlReader::GetElementsByTagName(const std::string& name) const {
  std::vector<std::string> texts;
  if (document_ == nullptr) return texts;
  const std::string wanted = platform::Cp932ToUtf8(name);
  const xmlNode* top = reinterpret_cast<const xmlNode*>(document_);
  for (const xmlNode* n = top->children; n != nullptr; n = NextInSubtree(n, top)) {
    if (n->type != XML_ELEMENT_NODE || QualifiedName(n) != wanted) continue;
    std::string text = TextContent(n);
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), IsXmlSpace));
    texts.push_back(platform::Utf8ToCp932(text));
  }
  return texts;
}
