// One browser request served by the editor's request worker from a stream in
// memory, over a copy of the page templates, on the memory image fresh from
// start-up; waits and pauses run at once on a manual clock.
//
// Input: byte 0 bit 0 turns the duplicate check on, bit 1 makes the stream
// fail after the request instead of closing, bit 2 lets the last wait run
// out instead; the rest is the request as it arrives.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/menu_dlg.h"
#include "directory/speed_dial_store.h"
#include "editor/http_server.h"
#include "editor/request_worker.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "tests/transfer/memory_stream.h"
#include "ui/critical_section.h"
#include "ui/scripted/scripted_ui.h"

namespace {

// The templates, copied once: the worker writes its temporary pages and value
// scripts into the root folder.
const std::string& RootFolder() {
  static const std::string root = [] {
    const std::filesystem::path folder = fuzz::ScratchFolder() / "HTMLFiles";
    std::filesystem::copy(VX_HTML_FILES, folder, std::filesystem::copy_options::recursive);
    return folder.string() + "/";
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::FreshImage();
  g_DuplicateCheck = data[0] & 1;

  platform::ManualClock clock;
  platform::ScopedClock scopedClock(clock);
  ui::ScriptedUi ui;  // answers every box and dialog by dismissing it
  ui::CriticalSection section;
  CEasyHttpServer server(section);
  HttpServerConfig config;
  config.rootFolder = RootFolder();
  config.indexFile = "16tansyuku.html";
  server.Reset(config);
  for (const std::string& name : g_BrowserPageNames) server.RegisterPage(name);

  auto stream = std::make_unique<MemoryStream>();
  stream->Arrive(std::string(fuzz::Bytes(data + 1, size - 1)));
  if ((data[0] & 2) != 0) stream->ReadFails();
  if ((data[0] & 4) != 0) stream->WaitRunsOut();
  CEasyHttpWorker worker(config, std::move(stream), {}, &server, "127.0.0.1:80");
  worker.InitInstance();
  worker.ExitInstance();
  return 0;
}
