// A browser request served by the editor's request worker from a stream in
// memory, over a copy of the page templates, on the memory image fresh from
// start-up; waits and pauses run at once on a manual clock. When the request names a page, the page's value script is asked for
// next, as the browser does when it shows the page, so that what a post
// stored is read back.
//
// Afterwards the root folder must hold the same files and the server's work
// folder none: generated pages and scripts are removed once sent, and no
// request writes or deletes a file of the root. The value script served, and
// the input's bytes taken as stored values, must be escaped so that no text
// ends the script's string.
//
// Input: byte 0 bit 0 turns the duplicate check on, bit 1 makes the stream
// fail after the request instead of closing, bit 2 lets the last wait run
// out instead; the rest is the request as it arrives.

#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "app/menu_dlg.h"
#include "directory/speed_dial_store.h"
#include "editor/http_server.h"
#include "editor/page_values.h"
#include "editor/request_worker.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "tests/transfer/memory_stream.h"
#include "ui/critical_section.h"
#include "ui/scripted/scripted_ui.h"

namespace {

// The names in a folder.
std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::size_t CountEntries(const std::filesystem::path& folder) {
  DIR* directory = opendir(folder.c_str());
  std::size_t count = 0;
  while (readdir(directory) != nullptr) ++count;
  closedir(directory);
  return count;
}

// The templates, copied once, so that a fault cannot change the sources.
struct RootFolder {
  std::filesystem::path path = fuzz::ScratchFolder() / "HTMLFiles";
  std::set<std::string> names;
  std::size_t entries = 0;

  RootFolder() {
    std::filesystem::copy(VX_HTML_FILES, path, std::filesystem::copy_options::recursive);
    names = FileNames(path);
    entries = CountEntries(path);
  }

  // Counted after every input, listed only when the count differs.
  void ExpectUnchanged() const {
    if (CountEntries(path) == entries) return;
    std::fprintf(stderr, "the root folder changed\n");
    const std::set<std::string> now = FileNames(path);
    for (const std::string& name : now) {
      if (!names.contains(name)) std::fprintf(stderr, "left in the root folder: %s\n", name.c_str());
    }
    for (const std::string& name : names) {
      if (!now.contains(name)) std::fprintf(stderr, "gone from the root folder: %s\n", name.c_str());
    }
    std::abort();
  }
};

// The request line that asks for the value script of a page's URL path
// ("\16tansyuku_01m.html"); empty for a path that names no page.
std::string ValueScriptRequest(std::string_view urlPath) {
  constexpr std::string_view kPageEnd = "m.html";
  if (!urlPath.ends_with(kPageEnd)) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string request = "GET ";
  for (const char c : urlPath.substr(0, urlPath.size() - kPageEnd.size())) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      request += '/';
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      request += c;
    } else {
      request += '%';
      request += kHex[byte >> 4];
      request += kHex[byte & 0x0F];
    }
  }
  return request + "m.js HTTP/1.0\r\n\r\n";
}

void ExpectEmpty(const std::string& folder) {
  if (CountEntries(folder) == 2) return;  // "." and ".."
  for (const std::string& name : FileNames(folder)) std::fprintf(stderr, "left in the work folder: %s\n", name.c_str());
  std::abort();
}

// What is wrong with the text of a value script, or nullptr. Inside the
// string stand only Shift-JIS characters whose second byte is no backslash,
// the escapes \xHH and \uHHHH, and single bytes that cannot end the string
// or the script (no quote, backslash, "<", ">" or control byte).
const char* ScriptFault(std::string_view script) {
  constexpr std::string_view kBegin = "InitElements(\"";
  constexpr std::string_view kEnd = "\");";
  if (script.size() < kBegin.size() + kEnd.size() || !script.starts_with(kBegin) || !script.ends_with(kEnd)) {
    return "not a call of InitElements with one string";
  }
  const std::string_view text = script.substr(kBegin.size(), script.size() - kBegin.size() - kEnd.size());
  const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::IsCp932LeadByte(c)) {
      const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[++i]) : 0;
      if (next == '\\' || !platform::IsCp932TrailByte(next)) return "a lead byte without its second byte";
      continue;
    }
    if (c == '\\') {
      const char kind = i + 1 < text.size() ? text[i + 1] : 0;
      const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
      if (digits == 0 || i + 2 + digits > text.size() ||
          !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i + 2),
                       text.begin() + static_cast<std::ptrdiff_t>(i + 2 + digits), isHex)) {
        return "a backslash that is no escape";
      }
      i += 1 + digits;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>') return "a byte that is not escaped";
  }
  return nullptr;
}

void ExpectScript(std::string_view script) {
  const char* fault = ScriptFault(script);
  if (fault == nullptr) return;
  std::fprintf(stderr, "value script: %s\n", fault);
  std::abort();
}

struct Served {
  std::string urlPath;  // empty when the request was refused
  std::string answer;   // what the worker wrote
};

// Serves one connection's bytes.
Served Serve(const HttpServerConfig& config, CEasyHttpServer& server, std::unique_ptr<MemoryStream> stream) {
  const MemoryStream& out = *stream;
  CEasyHttpWorker worker(config, std::move(stream), {}, &server, {"127.0.0.1", kBrowserEditorPort});
  worker.InitInstance();
  const std::string answer = out.written;  // the worker's exit closes the stream
  worker.ExitInstance();
  return {RefusalStatus(worker.Refusal()) == 0 ? worker.UrlPath() : std::string(), answer};
}

// The server that the workers belong to, started once (it makes its work
// folder then) and listening on a free port that no request comes through.
// Its data-posted flag is cleared before every input.
struct Editor {
  RootFolder root;
  ui::CriticalSection section;
  HttpServerConfig config;
  CEasyHttpServer server{section};

  Editor() {
    config.port = 0;
    config.rootFolder = root.path.string() + "/";
    config.indexFile = "16tansyuku.html";
    server.Reset(config);
    for (const std::string& name : g_BrowserPageNames) server.RegisterPage(name);
    if (server.Start() != 1) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Editor editor;
  if (size < 1) return 0;
  fuzz::FreshImage();
  g_DuplicateCheck = data[0] & 1;
  editor.server.SetDataPosted(0);
  platform::ManualClock clock;
  platform::ScopedClock scopedClock(clock);
  ui::ScriptedUi ui;  // answers every box and dialog by dismissing it

  auto stream = std::make_unique<MemoryStream>();
  stream->Arrive(std::string(fuzz::Bytes(data + 1, size - 1)));
  if ((data[0] & 2) != 0) stream->ReadFails();
  if ((data[0] & 4) != 0) stream->WaitRunsOut();
  const std::string next = ValueScriptRequest(Serve(editor.config, editor.server, std::move(stream)).urlPath);
  if (!next.empty()) {
    auto script = std::make_unique<MemoryStream>();
    script->Arrive(next);
    const std::string answer = Serve(editor.config, editor.server, std::move(script)).answer;
    const std::size_t body = answer.find("\r\n\r\n");
    if (answer.starts_with("HTTP/1.0 200") && body != std::string::npos) ExpectScript(answer.substr(body + 4));
  }
  ExpectScript(PageScriptText(fuzz::Bytes(data + 1, size - 1)));
  ExpectEmpty(editor.server.WorkFolder());
  editor.root.ExpectUnchanged();
  return 0;
}
