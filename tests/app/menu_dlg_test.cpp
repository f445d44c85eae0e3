// The menu dialog: the page names it registers, the browser editor started
// once on a free port over a test root with a browser at this PC's address
// for every press, the refused starts, the commits that follow the duplicate
// check, and the file-kind dialog in the mode of each file button.

#include "app/menu_dlg.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/file_dlgs.h"
#include "platform/local_address.h"
#include "platform/system_info.h"
#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;
namespace fs = std::filesystem;

// SetUp writes these bytes as the index page 16tansyuku.html, and a GET of "/" must end with them.
// They prove that the page came from the test's own folder.
constexpr const char* kIndexPage = "<html>phone book</html>";

// A GET of path from this PC's port: everything up to the server's close,
// or what came within ten seconds.
std::string Get(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<std::uint16_t>(port));
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string received;
  // A refused connection leaves received empty, so an empty result also serves as the sign that no
  // server listens on the port.
  if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    // MSG_NOSIGNAL turns a send to a connection that the server has closed into an error result.
    // Without it SIGPIPE would end the whole test program.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    pollfd entry{fd, POLLIN, 0};
    char buffer[4096];
    ssize_t got = 0;
    // The limit of 10000 ms holds for each wait, not for the whole reply. recv is called after
    // poll reports the socket ready; it answers 0 at the server's close and a negative value on an
    // error, and both end the loop.
    while (poll(&entry, 1, 10000) == 1 && (got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return received;
}

// A socket listening on a free port of this PC, which no server then gets.
class TakenPort {
 public:
  TakenPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Value-initialization leaves the port 0 and the address INADDR_ANY, so bind picks a free port
    // on all addresses of this PC.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket has to listen, not just be bound: on Linux a listening socket refuses the port
    // even to a bind that uses SO_REUSEADDR.
    EXPECT_EQ(listen(fd_, 1), 0);
    socklen_t length = sizeof address;
    // bind was given port 0 and does not write the choice back into address, so the actual port is
    // read from the socket.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~TakenPort() { close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The menu dialog with the memory status set by the test.
class MemoryMenuDlg : public CMenuDlg {
 public:
  using CMenuDlg::CMenuDlg;
  // Empty until a test sets it. The override answers the current value, so a step of the script
  // can change it between two presses.
  std::optional<std::uint64_t> memory;

 protected:
  std::optional<std::uint64_t> AvailablePhysicalMemory() const override { return memory; }
};

// The menu dialog on a PC whose address the test sets.
class AddressMenuDlg : public CMenuDlg {
 public:
  using CMenuDlg::CMenuDlg;
  // Starts empty, which stands for a PC without an address. Steps may set or clear it while the
  // dialog is open.
  std::string address;

 protected:
  std::string BrowserAddress() const override { return address; }
};

class MenuDlgTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The edit copy is global and would carry entries from one test to the next.
    std::memset(g_SpeedDialEditCopy, 0, sizeof g_SpeedDialEditCopy);
    fs::create_directory(folder_ / "HTMLFiles");
    // The temporary stream is closed at the end of this statement, so the page is complete on disk
    // before a server can read it.
    std::ofstream(folder_ / "HTMLFiles" / "16tansyuku.html", std::ios::binary) << kIndexPage;
  }
  // The settings of a test server: any free port, the test's templates.
  CMenuDlg::Settings TestServer() const { return {.port = 0, .programFolder = folder_.string() + "/"}; }

  ui::DialogScript& ExpectMenu() { return ui_.ExpectDialog(kMenuDlgCaption); }
  void ExpectMenuError(const std::string& text) { ExpectError(text, kMenuDlgCaption); }
  // Entry 5 of the edit copy differs from the live one.
  static void EditEntryFive(const std::string& number) {
    SpeedDialTextRecord record = Record(number);
    // A failed ASSERT returns from this helper alone, and the calling test goes on. The live entry
    // keeps its value until the menu commits the edit copy.
    ASSERT_EQ(StoreSystemSpeedDialChecked(5, record, 0), 1);
  }
  static void StoreSystemEntry(int n, const std::string& number) {
    SpeedDialTextRecord record = Record(number);
    ASSERT_EQ(StoreSystemSpeedDial(n, record), 1);
  }
  static std::string EditCopyNumber(int n) {
    SpeedDialTextRecord record{};
    GetSystemSpeedDialEdit(n, record);
    return record.number;
  }
  // The URL names this PC by its host address, while Get connects over loopback. The port must
  // come from the running server, since the test settings ask for port 0.
  std::string BrowserUrl(int port) const {
    return "http://" + platform::HostNameIpv4Address() + ":" + std::to_string(port);
  }

  ui::CriticalSection section_;
};

// The group pages do not follow their numbers: 19one ends at index 198, before 18nandemo starts at
// 199. From there each page takes two places, so half h of page n is at 199 + 2(n - 1) + (h - 1);
// page 2, half 1 gives 201.
TEST(BrowserPageNames, TheGroupsPagesThenTheHalvesOfTheNandemoPages) {
  EXPECT_EQ(g_BrowserPageNames.front(), "01hosyu_01m.html");
  EXPECT_EQ(g_BrowserPageNames[9], "01hosyu_10m.html");
  EXPECT_EQ(g_BrowserPageNames[10], "02system_01m.html");
  EXPECT_EQ(g_BrowserPageNames[58], "05gaisen_01m.html");  // after 04gaisen's 28
  EXPECT_EQ(g_BrowserPageNames[133], "17tel_01m.html");    // after 16tansyuku's 20
  EXPECT_EQ(g_BrowserPageNames[198], "19one_26m.html");
  EXPECT_EQ(g_BrowserPageNames[199], "18nandemo_01_1m.html");
  EXPECT_EQ(g_BrowserPageNames[200], "18nandemo_01_2m.html");
  EXPECT_EQ(g_BrowserPageNames[201], "18nandemo_02_1m.html");
  EXPECT_EQ(g_BrowserPageNames.back(), "18nandemo_26_2m.html");
  // A set drops repeated names, so equal sizes mean that no name occurs twice.
  const std::set<std::string> unique(g_BrowserPageNames.begin(), g_BrowserPageNames.end());
  EXPECT_EQ(unique.size(), g_BrowserPageNames.size());
}

TEST_F(MenuDlgTest, DetailedSettingsStartsTheServerOnceAndABrowserForEveryPress) {
  // Stored in the live entries before the menu runs. The edit copy is still zeroed, so finding
  // this number there later shows that it was copied.
  StoreSystemEntry(5, "0312345678");
  CMenuDlg dialog(section_, TestServer());
  // Declared outside the steps because a later step and the checks after DoModal compare against
  // the port found in the first start.
  int port = 0;
  ExpectMenu()
      .Run([&](ui::DialogView& view) {
        EXPECT_EQ(view.FocusedControl(), IDC_DETAILED_SETTINGS);
        EXPECT_EQ(dialog.Server().IsRunning(), 0);
      })
      .Press(IDC_DETAILED_SETTINGS)
      .Run([&](ui::DialogView& view) {
        const CEasyHttpServer& server = dialog.Server();
        ASSERT_EQ(server.IsRunning(), 1);
        port = server.GetListenSocket().GetLocalPort();
        EXPECT_EQ(server.GetConfig().rootFolder, folder_.string() + "/HTMLFiles/");
        EXPECT_EQ(server.GetConfig().indexFile, "16tansyuku.html");
        EXPECT_EQ(server.GetOwnerWindow(), view.Handle());
        EXPECT_EQ(server.LookupPage("01hosyu_01m.html"), 1);
        EXPECT_EQ(server.LookupPage("18nandemo_26_2m.html"), 1);
        // The edit copy took the live entries.
        EXPECT_EQ(EditCopyNumber(5), "0312345678");
        // Get blocks this step until the reply ends, so the server has to answer while the
        // dialog's step is still running.
        const std::string reply = Get(port, "/");
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.0 200 OK");
        EXPECT_TRUE(reply.ends_with(kIndexPage)) << reply;
        EXPECT_EQ(ui_.BrowserUrls(), (std::vector<std::string>{BrowserUrl(port)}));
      })
      .Press(IDC_DETAILED_SETTINGS)
      .Run([&](ui::DialogView&) {
        // With port 0 a second start would ask the system for a new port, so the unchanged number
        // speaks for one server kept over both presses.
        EXPECT_EQ(dialog.Server().GetListenSocket().GetLocalPort(), port);
        EXPECT_EQ(ui_.BrowserUrls(), (std::vector<std::string>{BrowserUrl(port), BrowserUrl(port)}));
      })
      .Press(ui::kIdCancel);
  // The steps above are only recorded until here; DoModal plays them.
  EXPECT_EQ(dialog.DoModal({}), ui::kIdCancel);
  EXPECT_EQ(dialog.Server().IsRunning(), 0);
  EXPECT_EQ(Get(port, "/"), "");
}

TEST_F(MenuDlgTest, TheTemplatesAreBesideTheProgramWhateverTheCurrentFolder) {
  // If both folders were the same, the test could not tell which of them the dialog uses, so it
  // stops here.
  ASSERT_NE(fs::current_path().string() + "/", platform::ProgramFolder());
  // The program folder is left out of the settings, so the dialog falls back to its default.
  CMenuDlg dialog(section_, {.port = 0});
  EXPECT_EQ(dialog.GetExeDirectory(), platform::ProgramFolder());
  ExpectMenu()
      .Press(IDC_DETAILED_SETTINGS)
      .Run([&](ui::DialogView&) {
        EXPECT_EQ(dialog.Server().GetConfig().rootFolder, platform::ProgramFolder() + "HTMLFiles/");
      })
      .Press(ui::kIdCancel);
  dialog.DoModal({});
}

TEST_F(MenuDlgTest, TooLittleMemoryOrAFailedStartShowsItsMessageAndStartsNoBrowser) {
  {
    SCOPED_TRACE("memory");
    MemoryMenuDlg dialog(section_, TestServer());
    // One byte below the limit refuses the start. The step after it sets exactly the limit, which
    // is enough, so the bound is inclusive.
    dialog.memory = kServerMemoryNeeded - 1;
    ExpectMenu()
        .Press(IDC_DETAILED_SETTINGS)
        .Run([&](ui::DialogView&) {
          EXPECT_EQ(dialog.Server().IsRunning(), 0);
          dialog.memory = kServerMemoryNeeded;
        })
        .Press(IDC_DETAILED_SETTINGS)
        .Run([&](ui::DialogView&) { EXPECT_EQ(dialog.Server().IsRunning(), 1); })
        .Press(ui::kIdCancel);
    ExpectMenuError("\nメモリ不足のため、\nサーバが起動できませんでした。\n");
    dialog.DoModal({});
    // Two presses but one URL: the refused press opened no browser. The list keeps growing through
    // the test, so the next block expects the same count of 1 after its failed start.
    EXPECT_EQ(ui_.BrowserUrls().size(), 1u);
  }
  {
    SCOPED_TRACE("port taken");
    TakenPort taken;
    CMenuDlg dialog(section_, {.port = taken.Port(), .programFolder = folder_.string() + "/"});
    ExpectMenu()
        .Press(IDC_DETAILED_SETTINGS)
        .Run([&](ui::DialogView&) { EXPECT_EQ(dialog.Server().IsRunning(), 0); })
        .Press(ui::kIdCancel);
    // A failed bind shows two boxes in this order: first the bind error with the system's error
    // number, then the general start failure.
    ExpectMenuError("\nバインドに失敗しました。\nerr:" + std::to_string(EADDRINUSE));
    ExpectMenuError("\nサーバの起動に失敗しました。\n");
    dialog.DoModal({});
    EXPECT_EQ(ui_.BrowserUrls().size(), 1u);
  }
}

TEST_F(MenuDlgTest, WithoutAnAddressTheStartFailsAndNoBrowserOpens) {
  AddressMenuDlg dialog(section_, TestServer());
  int port = 0;
  ExpectMenu()
      .Press(IDC_DETAILED_SETTINGS)
      .Run([&](ui::DialogView&) {
        EXPECT_EQ(dialog.Server().IsRunning(), 0);
        dialog.address = "192.0.2.7";
      })
      .Press(IDC_DETAILED_SETTINGS)
      .Run([&](ui::DialogView&) {
        ASSERT_EQ(dialog.Server().IsRunning(), 1);
        port = dialog.Server().GetListenSocket().GetLocalPort();
        // The third press finds a running server but no address to put in a URL, so it ends in the
        // same error as the first press.
        dialog.address.clear();  // the address is gone while the server runs
      })
      .Press(IDC_DETAILED_SETTINGS)
      .Press(ui::kIdCancel);
  ExpectMenuError("\nサーバの起動に失敗しました。\n");
  ExpectMenuError("\nサーバの起動に失敗しました。\n");
  dialog.DoModal({});
  // Of three presses, the first and third show the error box, and the second alone opens a
  // browser.
  EXPECT_EQ(ui_.BrowserUrls(), (std::vector<std::string>{"http://192.0.2.7:" + std::to_string(port)}));
}

TEST_F(MenuDlgTest, CommitsFollowTheDuplicateCheck) {
  enum class Act { Back, Escape, CloseBox, Read, Save };
  struct Case {
    const char* name;
    int duplicateCheck;
    Act act;
    // Null where the act opens no file-kind dialog; the value is then not read.
    const char* liveAtFileDialog;  // entry 5 while the file-kind dialog is open
    const char* liveAfter;         // entry 5 once the menu is closed
  } cases[] = {
      {"back, check off", 0, Act::Back, nullptr, ""},
      {"back, check on", 1, Act::Back, nullptr, "5555"},
      {"Esc, check on", 1, Act::Escape, nullptr, "5555"},
      {"close box, check on", 1, Act::CloseBox, nullptr, "5555"},
      // The read takes the edit copy from the live entries again.
      {"read, check on", 1, Act::Read, "", ""},
      {"save, check on", 1, Act::Save, "5555", "5555"},
      {"save, check off", 0, Act::Save, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with live entry 5 empty and "5555" in the edit copy alone, so "5555" among
    // the live entries can come only from a commit. With the check on, Save commits before its
    // file dialog opens. Read refills the edit copy from the empty live entry first, so closing
    // the menu later has no "5555" left to commit.
    InitMemoryImage();
    std::memset(g_SpeedDialEditCopy, 0, sizeof g_SpeedDialEditCopy);
    EditEntryFive("5555");
    g_DuplicateCheck = c.duplicateCheck;
    CMenuDlg dialog(section_, TestServer());
    ui::DialogScript& menu = ExpectMenu();
    switch (c.act) {
      case Act::Back: menu.Press(ui::kIdCancel); break;
      case Act::Escape: menu.Press(ui::Key::Escape); break;
      case Act::CloseBox: menu.Close(); break;
      case Act::Read:
      case Act::Save: {
        // The step below captures this flag by value because it ends with this block, before
        // DoModal runs the step. The case c lives for the whole loop pass and can be captured by
        // reference.
        const bool save = c.act == Act::Save;
        menu.Press(save ? IDC_FILE_SAVE : IDC_FILE_READ).Press(ui::kIdCancel);
        ui_.ExpectDialog(kFileKindDlgCaption, kMenuDlgCaption)
            .Run([save, &c](ui::DialogView&) {
              EXPECT_EQ(g_FileDialogSaveMode, save ? 1 : 0);
              EXPECT_EQ(SystemNumber(5), c.liveAtFileDialog);
            })
            .Press(IDC_MY_PHONE_BOOK_FILE)
            .Press(ui::kIdCancel);
        // The nullopt answer cancels the file dialog, so no file is chosen and the case tests the
        // commit alone.
        ui_.ExpectFileDialog({.mode = save ? ui::FileDialog::Mode::Save : ui::FileDialog::Mode::Open,
                              .title = save ? "ファイルの保存" : "ファイルの選択",
                              .filters = {{" vxdatﾌｧｲﾙ(*.vxdat)", "*.vxdat"}},
                              .defaultExtension = "vxdat",
                              .owner = kFileKindDlgCaption},
                             std::nullopt);
        break;
      }
    }
    EXPECT_EQ(dialog.DoModal({}), ui::kIdCancel);
    EXPECT_EQ(SystemNumber(5), c.liveAfter);
  }
}

TEST_F(MenuDlgTest, EnterLeavesTheMenuOpen) {
  CMenuDlg dialog(section_, TestServer());
  // The Cancel press needs a menu that is still open, so Enter must not have closed it.
  ExpectMenu().Press(ui::Key::Enter).Press(ui::kIdCancel);
  EXPECT_EQ(dialog.DoModal({}), ui::kIdCancel);
}

TEST_F(MenuDlgTest, TheMainDialogsEditButtonRunsTheMenuOverIt) {
  CSpeedDialSetupApp app;  // outside its run: no critical section of its own
  CMainDlg main(app);
  // A value other than 0, so that the 0 seen inside the menu shows that the edit button reset it
  // before opening the menu.
  g_PhoneBookFileKind = 2;
  ui_.ExpectDialog(kMainDlgCaption).Press(IDC_EDIT_PHONE_BOOK).Press(IDC_EXIT);
  // This script runs nested in the main dialog's edit press; the main dialog takes its exit step
  // once the menu has closed.
  ui_.ExpectDialog(kMenuDlgCaption, kMainDlgCaption)
      .Run([&](ui::DialogView&) { EXPECT_EQ(g_PhoneBookFileKind, 0); })
      .Press(ui::kIdCancel);
  ExpectExitQuestion(ui::Answer::Yes);
  main.DoModal();
}

}  // namespace
