#pragma once
// The browser editor's HTTP/1.0 server. It owns the listening socket and the
// accept-loop thread; every connection from this PC gets one request worker
// thread (CEasyHttpWorker, editor/request_worker.h) that serves one request
// and ends. The server also keeps what the workers share: the configuration
// they copy, the names of the pages built from templates, the counter of
// temporary page names and the data-posted flag.
//
// Threads: the setters, RegisterPage, Start and Stop are called from one
// thread (the UI thread). Workers read the page table and use the data-posted
// flag and the temporary-page counter, all under the application's critical
// section. At most config.maxConnections workers run at once. Stop ends the
// accept loop and every worker, and joins them.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "transfer/tcp_socket.h"
#include "ui/critical_section.h"
#include "ui/dialog.h"

// The listening port of the browser editor.
inline constexpr int kBrowserEditorPort = 80;

// Limits that keep any one client from holding the server. A request (its
// line, headers and body) arrives whole within kRequestTimeout of its
// connection or is dropped; a connection that sends nothing is closed after
// it too. At most kMaxConnections connections are served at once; further
// ones wait in the listen queue until one ends. An answer that the client
// does not take in within kSendTimeout per send is cut off.
inline constexpr std::chrono::milliseconds kRequestTimeout{10000};
inline constexpr int kMaxConnections = 32;
inline constexpr std::chrono::milliseconds kSendTimeout{10000};
// A failing accept is retried after a pause that starts at kAcceptBackoffFirst
// and doubles up to kAcceptBackoffLast; an accepted connection resets it.
inline constexpr std::chrono::milliseconds kAcceptBackoffFirst{10};
inline constexpr std::chrono::milliseconds kAcceptBackoffLast{1000};

struct HttpServerConfig {
  int backlog = 2;
  int port = kBrowserEditorPort;
  int maximumBody = 2024000;           // largest Content-Length accepted, in bytes
  std::string rootFolder = ".\\";      // templates and files; "\" and "/" both separate
  std::string indexFile = "index.html";  // served for a path that ends in a separator
  std::string serverName = "EasyHttpServer/1.0";
  int refreshAfterPost = 0;            // a worker's own: its request applied a form post
  std::chrono::milliseconds requestTimeout = kRequestTimeout;
  int maxConnections = kMaxConnections;
};

// This server as a connection reached it: the address of this PC that the
// browser connected to and the listening port.
struct ServerEndpoint {
  std::string address;
  int port = 0;
};

class CEasyHttpServer {
 public:
  static constexpr int kMaxPages = 300;
  static constexpr int kMaxTempPageNumber = 99999;

  // section: the application's critical section, which every worker holds
  // for its whole request; it must outlive the server.
  explicit CEasyHttpServer(ui::CriticalSection& section);
  // Stops the server (see Stop).
  ~CEasyHttpServer();
  CEasyHttpServer(const CEasyHttpServer&) = delete;
  CEasyHttpServer& operator=(const CEasyHttpServer&) = delete;

  // Takes the configuration and clears the flags, the owner window, the
  // counter and the page table. Only before the first Start.
  void Reset(const HttpServerConfig& config);

  // The setters change nothing while the server runs.
  void SetPort(int port);
  void SetRootDir(std::string_view folder);
  void SetIndexFile(std::string_view name);
  void SetOwnerWindow(ui::Window owner);

  // Appends a page name; answers the page count. With kMaxPages names
  // registered the name is not stored.
  int RegisterPage(std::string_view name);
  // 1 when the URL path with every backslash removed equals a registered name
  // exactly (byte-wise, case-sensitive), else 0.
  int LookupPage(std::string_view urlPath) const;
  // The file name of the next temporary page: the work folder, "easy", the
  // counter in five digits and ".html". The counter then moves on and goes
  // back to 0 after kMaxTempPageNumber. Empty while there is no work folder.
  std::string MakeTempPageName();
  // The private folder of the run where pages and value scripts are written
  // (MakePrivateRunFolder): made by Start, removed with its files by Stop;
  // empty outside a run.
  const std::string& WorkFolder() const { return workFolder_; }

  // Creates the listening socket on the configured port and the work folder,
  // and starts the accept loop. 1 running; 0 when it runs already, was started
  // before (a server object is started at most once), or a step failed: the
  // socket and thread failures show their message box (owned by the owner
  // window), a failed listen shows the socket's own, a work folder that cannot
  // be made none.
  int Start();
  // Running := 0, closes the listening socket, which ends the accept loop,
  // ends the workers' connections and joins every thread, then removes the
  // work folder. On the UI thread it keeps pumping meanwhile, so that a
  // worker's message box can be answered.
  void Stop();
  int IsRunning() const { return running_.load(); }

  HttpServerConfig GetConfig() const { return config_; }
  ui::Window GetOwnerWindow() const { return owner_; }
  const CTcpSocket& GetListenSocket() const { return listenSocket_; }

  // ---- for the workers, under the critical section ---------------------------
  ui::CriticalSection& GetCriticalSection() const { return section_; }
  // 1 after a worker applied a form post of a phone-book page; the next value
  // script reads and clears it.
  int GetDataPosted() const { return dataPosted_; }
  void SetDataPosted(int posted) { dataPosted_ = posted; }
  // True from the start of Stop on: a worker cuts its waits short.
  bool StopRequested() const { return stopRequested_.load(); }

 private:
  struct WorkerThread {
    std::thread thread;
    CTcpSocket* connection = nullptr;  // while its request runs; workersMutex_
    std::atomic<bool> finished{false};
  };

  void AcceptLoop();
  // Waits until fewer than limit workers serve; false once the server stops.
  bool WaitForFreeConnection(int limit);
  // Starts a worker thread that owns the client; on failure the client is
  // closed.
  void StartWorker(std::unique_ptr<CTcpSocket> client, const HttpServerConfig& config,
                   ui::Window owner);
  void RunWorker(WorkerThread& slot, std::unique_ptr<CTcpSocket> client, HttpServerConfig config,
                 ui::Window owner);
  // Joins and forgets the workers that have ended.
  void ReapWorkers();
  void RemoveWorkFolder();

  int dataPosted_ = 0;
  HttpServerConfig config_;
  CTcpSocket listenSocket_;
  std::atomic<int> running_{0};
  std::atomic<bool> stopRequested_{false};
  std::thread acceptThread_;
  bool started_ = false;  // an accept loop was started once
  ui::Window owner_{};
  int tempPageCounter_ = 0;
  std::string workFolder_;
  mutable std::mutex pagesMutex_;
  std::vector<std::string> pages_;
  ui::CriticalSection& section_;

  std::mutex workersMutex_;
  std::condition_variable slotFreed_;  // a worker ended, or Stop began
  std::list<WorkerThread> workers_;
};

// True when the dotted IPv4 address is one of this PC's own: the address of
// one of its network interfaces that is up, the loopback interface included.
bool IsOwnAddress(const std::string& address);
