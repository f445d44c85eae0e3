#include "editor/http_server.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "editor/page_files.h"
#include "editor/request_worker.h"
#include "platform/clock.h"
#include "platform/local_address.h"
#include "ui/ui.h"

namespace {

// The end of the connection that the browser reached.
ServerEndpoint Reached(const CTcpSocket& connection) {
  return {connection.GetLocalAddress(), connection.GetLocalPort()};
}

// A send to a client that takes nothing in fails after kSendTimeout.
void LimitSends(const CTcpSocket& connection) {
  const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(kSendTimeout).count();
  const timeval limit{static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
  setsockopt(connection.Handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

}  // namespace

// chosen: the addresses are looked up for every connection, so that an
// address that the PC gets while the server runs is admitted too; the
// loopback interface gives 127.0.0.1, other loopback addresses are refused.
bool IsOwnAddress(const std::string& address) {
  if (address.empty()) return false;
  const std::vector<std::string> own = platform::LocalIpv4Addresses();
  return std::find(own.begin(), own.end(), address) != own.end();
}

CEasyHttpServer::CEasyHttpServer(ui::CriticalSection& section) : section_(section) {}

CEasyHttpServer::~CEasyHttpServer() { Stop(); }

void CEasyHttpServer::Reset(const HttpServerConfig& config) {
  if (running_ || started_) return;
  config_ = config;
  dataPosted_ = 0;
  owner_ = {};
  tempPageCounter_ = 0;
  std::lock_guard lock(pagesMutex_);
  pages_.clear();
}

// chosen: folder and file names are kept whole; a name cut to a fixed length
// would name another folder or file.
void CEasyHttpServer::SetPort(int port) {
  if (!running_) config_.port = port;
}

void CEasyHttpServer::SetRootDir(std::string_view folder) {
  if (!running_) config_.rootFolder = folder;
}

void CEasyHttpServer::SetIndexFile(std::string_view name) {
  if (!running_) config_.indexFile = name;
}

void CEasyHttpServer::SetOwnerWindow(ui::Window owner) {
  if (!running_) owner_ = owner;
}

int CEasyHttpServer::RegisterPage(std::string_view name) {
  std::lock_guard lock(pagesMutex_);
  if (static_cast<int>(pages_.size()) < kMaxPages) pages_.emplace_back(name);
  return static_cast<int>(pages_.size());
}

int CEasyHttpServer::LookupPage(std::string_view urlPath) const {
  std::string name(urlPath);
  std::erase(name, '\\');
  std::lock_guard lock(pagesMutex_);
  return std::find(pages_.begin(), pages_.end(), name) != pages_.end() ? 1 : 0;
}

// chosen: generated pages and scripts go to a private folder of the run, not
// beside the templates: the program's folder may be read-only, and no other
// user may read or replace what is being sent.
std::string CEasyHttpServer::MakeTempPageName() {
  if (workFolder_.empty()) return {};
  char name[16];
  std::snprintf(name, sizeof name, "easy%05d.html", tempPageCounter_);
  tempPageCounter_ = tempPageCounter_ >= kMaxTempPageNumber ? 0 : tempPageCounter_ + 1;
  return PageFilePath(workFolder_, std::string("\\") + name);
}

int CEasyHttpServer::Start() {
  if (running_ || started_) return 0;
  listenSocket_.SetOwnerWindow(owner_);
  if (listenSocket_.Create(CTcpSocket::kStream) != 1) {
    ui::ShowWarning("\nソケット生成に失敗しました。\n", owner_);
    return 0;
  }
  if (listenSocket_.Listen(config_.port, config_.backlog) != 1) {
    listenSocket_.Close();
    return 0;
  }
  workFolder_ = MakePrivateRunFolder();
  if (workFolder_.empty()) {
    listenSocket_.Close();
    return 0;
  }
  running_ = 1;
  stopRequested_ = false;  // a Stop after an earlier failed start is over
  try {
    acceptThread_ = std::thread(&CEasyHttpServer::AcceptLoop, this);
  } catch (const std::system_error&) {
    running_ = 0;
    listenSocket_.Close();
    RemoveWorkFolder();
    ui::ShowWarning("\nスレッド起動に失敗しました。\n", owner_);
    return 0;
  }
  started_ = true;
  return 1;
}

void CEasyHttpServer::Stop() {
  stopRequested_ = true;
  {
    std::lock_guard lock(workersMutex_);
    running_ = 0;
  }
  slotFreed_.notify_all();  // wakes the loop that waits for a free connection
  listenSocket_.Close();    // wakes the blocked Accept
  if (acceptThread_.joinable()) acceptThread_.join();
  // No worker starts any more. Wake those that wait for their client.
  {
    std::lock_guard lock(workersMutex_);
    for (WorkerThread& worker : workers_) {
      if (worker.connection != nullptr) shutdown(worker.connection->Handle(), SHUT_RDWR);
    }
  }
  // A worker may wait for a message box on the UI thread.
  ui::Ui* host = ui::CurrentOrNull();
  if (host != nullptr && host->IsUiThread()) {
    host->PumpUntil([this] {
      std::lock_guard lock(workersMutex_);
      return std::all_of(workers_.begin(), workers_.end(),
                         [](const WorkerThread& w) { return w.finished.load(); });
    });
  }
  // The workers still take the lock to let go of their connection.
  std::list<WorkerThread> ending;
  {
    std::lock_guard lock(workersMutex_);
    ending.splice(ending.end(), workers_);
  }
  for (WorkerThread& worker : ending) {
    if (worker.thread.joinable()) worker.thread.join();
  }
  RemoveWorkFolder();
}

void CEasyHttpServer::RemoveWorkFolder() {
  if (workFolder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(workFolder_, ignored);
  workFolder_.clear();
}

void CEasyHttpServer::AcceptLoop() {
  const ui::Window owner = owner_;
  const HttpServerConfig config = config_;
  std::chrono::milliseconds backoff{0};
  while (WaitForFreeConnection(config.maxConnections)) {
    auto client = std::make_unique<CTcpSocket>();
    if (listenSocket_.Accept(*client) != 1) {
      if (running_ != 1) break;
      // Out of descriptors, say: the connection stays queued for a later try.
      backoff = backoff.count() == 0 ? kAcceptBackoffFirst : std::min(2 * backoff, kAcceptBackoffLast);
      platform::CurrentClock().Sleep(backoff);
      continue;
    }
    backoff = std::chrono::milliseconds(0);
    ReapWorkers();
    if (!IsOwnAddress(client->GetPeerAddress())) continue;  // closed unanswered
    LimitSends(*client);
    StartWorker(std::move(client), config, owner);
  }
}

bool CEasyHttpServer::WaitForFreeConnection(int limit) {
  limit = std::max(limit, 1);
  std::unique_lock lock(workersMutex_);
  slotFreed_.wait(lock, [&] {
    const auto serving = std::count_if(workers_.begin(), workers_.end(),
                                       [](const WorkerThread& w) { return !w.finished.load(); });
    return running_ != 1 || serving < limit;
  });
  return running_ == 1;
}

void CEasyHttpServer::StartWorker(std::unique_ptr<CTcpSocket> client, const HttpServerConfig& config,
                                  ui::Window owner) {
  std::lock_guard lock(workersMutex_);
  WorkerThread& slot = workers_.emplace_back();
  slot.connection = client.get();
  try {
    slot.thread = std::thread(&CEasyHttpServer::RunWorker, this, std::ref(slot), std::move(client),
                              config, owner);
  } catch (const std::system_error&) {
    workers_.pop_back();  // the client is closed with its object
  }
}

void CEasyHttpServer::RunWorker(WorkerThread& slot, std::unique_ptr<CTcpSocket> client,
                                HttpServerConfig config, ui::Window owner) {
  CTcpSocket* connection = client.get();
  CEasyHttpWorker worker(config, std::move(client), owner, this, Reached(*connection));
  worker.InitInstance();
  {
    // Stop no longer reaches the connection once the worker closes it.
    std::lock_guard lock(workersMutex_);
    slot.connection = nullptr;
  }
  worker.ExitInstance();
  {
    std::lock_guard lock(workersMutex_);
    slot.finished = true;
  }
  slotFreed_.notify_all();
}

void CEasyHttpServer::ReapWorkers() {
  std::lock_guard lock(workersMutex_);
  for (auto i = workers_.begin(); i != workers_.end();) {
    if (i->finished.load()) {
      i->thread.join();
      i = workers_.erase(i);
    } else {
      ++i;
    }
  }
}
