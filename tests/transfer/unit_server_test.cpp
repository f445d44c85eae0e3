// The PC-side server: what it answers to the main unit's requests, by
// credentials, method, name and transfer state.

#include <string>
#include <vector>

#include "tests/transfer/session_fixture.h"

namespace {

namespace fs = std::filesystem;

// With no CRLF in the answer, find gives npos and substr returns the whole text, so an empty
// answer yields an empty status line.
std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// A request of the unit, and whether the PC answers it.
struct Exchange {
  std::string request;
  // False makes Serve go on to the next request without reading, so such an exchange has no entry
  // in the expected status lines.
  bool answered = true;
};

class UnitServerTest : public SessionTest {
 protected:
  // A write in which the unit, after the device check, sends the requests and
  // then closes its connection; the status lines of the answers.
  std::vector<std::string> Serve(const std::vector<Exchange>& exchanges) {
    FakeMainUnit unit;
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    unit.Start([&](FakeMainUnit& u) {
      u.AnswerDeviceInfo(GoodDeviceInfo());
      // The port is asked for inside the script because Upload, which runs the session's side, is
      // only called after Start.
      u.ConnectBack(session_.ListeningPortInUse());
      for (const Exchange& exchange : exchanges) {
        u.Send(exchange.request);
        if (exchange.answered) u.ReadAnswer();
      }
    });
    // The unit closes its connection before the write is complete, so Upload must report failure
    // even when each request was answered properly.
    EXPECT_EQ(session_.Upload(0), -1);
    // The script fills the log while it runs, so it has to be finished before the log is read.
    unit.Join();
    std::vector<std::string> statusLines;
    // Entry 0 was logged before the first exchange, during the device check, so the answers start
    // at 1.
    for (std::size_t i = 1; i < unit.log.size(); ++i) statusLines.push_back(StatusLine(unit.log[i]));
    return statusLines;
  }
};

// Each case is a separate Upload on the same session, and the transfer state must start afresh
// each time: a data name asked for before the list gets 403 although earlier cases have already
// fetched the list.
TEST_F(UnitServerTest, AnswersEachRequestByCredentialsMethodNameAndState) {
  WriteFile(folder_ / "sys-tan000.txt", "<root/>");
  // This file and outside.txt really exist, so their 404 answers come from the refused name and
  // not from a missing file.
  WriteFile(folder_ / "nandemo111.txt", "not served");
  WriteFile(folder_.parent_path() / "outside.txt", "outside");
  const std::string k401 = "HTTP/1.1 401 Unauthorized";
  const std::string k200 = "HTTP/1.1 200 OK";
  const std::string k403 = "HTTP/1.1 403 Forbidden";
  const std::string k404 = "HTTP/1.1 404 Not Found";
  const std::string k501 = "HTTP/1.1 501 Not Implemented";
  // The unit's usual pair for a path: without, then with credentials.
  const auto pair = [](const std::string& path, const std::string& credentials = ":1234") {
    // The first request carries no credentials and draws the 401; the second repeats the path with
    // them and shows the actual decision.
    return std::vector<Exchange>{{UnitRequest(path)}, {UnitRequest(path, credentials)}};
  };
  struct Case {
    const char* what;
    std::vector<Exchange> exchanges;
    std::vector<std::string> answers;
  };
  // The expected answers also fix the order of the checks. Credentials come before the method: a
  // POST without them gets 401, with them 501. Name and file come before the transfer state:
  // dset-000.txt, a served name with no file, gets 404 before the list is out, while
  // sys-tan000.txt, whose file exists, gets 403.
  const Case cases[] = {
      {"file list", pair("/file_list.xml"), {k401, k200}},
      {"file list in upper case", pair("/FILE_LIST.XML"), {k401, k200}},
      {"the password alone", pair("/file_list.xml", "1234"), {k401, k200}},
      {"the password and a colon", pair("/file_list.xml", "1234:"), {k401, k200}},
      {"a wrong password", pair("/file_list.xml", ":1235"), {k401, k401}},
      {"the password in a longer text", pair("/file_list.xml", ":12345"), {k401, k401}},
      {"only a colon", pair("/file_list.xml", ":"), {k401, k401}},
      {"no credentials twice",
       {{UnitRequest("/file_list.xml")}, {UnitRequest("/file_list.xml")}},
       {k401, k401}},
      {"first request with credentials",
       {{UnitRequest("/file_list.xml", ":1234"), false}, {UnitRequest("/file_list.xml", ":1234")}},
       {k200}},
      {"other method",
       {{UnitRequest("/file_list.xml", {}, "POST")}, {UnitRequest("/file_list.xml", ":1234", "POST")}},
       {k401, k501}},
      {"a data name before the list", pair("/sys-tan000.txt"), {k401, k403}},
      {"a name not served", pair("/nandemo111.txt"), {k401, k404}},
      {"a served name without its file", pair("/dset-000.txt"), {k401, k404}},
      {"an unknown name", pair("/secret.txt"), {k401, k404}},
      {"the parent folder", pair("/../outside.txt"), {k401, k404}},
      {"the parent folder encoded", pair("/%2e%2e%2foutside.txt"), {k401, k404}},
      {"a data name below a folder", pair("/Vel2_M/sys-tan000.txt"), {k401, k404}},
      {"an absolute path", pair("//etc/passwd"), {k401, k404}},
      {"no path", pair("/"), {k401, k404}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing whole vectors also catches an answer too many or too few.
    EXPECT_EQ(Serve(c.exchanges), c.answers);
  }
}

// Fetching tel-tan.txt once takes only one of its entries off the pending names. The next test
// counts four names when none of them was fetched; here three data files go out, so one is left,
// and Upload still ends with -1 inside Serve.
TEST_F(UnitServerTest, TheWriteEndsOnlyWithTheSecondTelTan) {
  WriteFile(folder_ / "sys-tan000.txt", "<root/>");
  WriteFile(folder_ / "sys-tan500.txt", "<root/>");
  WriteFile(folder_ / "tel-tan.txt", "H\r\nC\r\n");
  std::vector<Exchange> exchanges;
  for (const char* path : {"/file_list.xml", "/sys-tan000.txt", "/sys-tan500.txt", "/tel-tan.txt"}) {
    exchanges.push_back({UnitRequest(path)});
    exchanges.push_back({UnitRequest(path, ":1234")});
  }
  const std::vector<std::string> answers = Serve(exchanges);
  // Four paths with two requests each make eight answers.
  EXPECT_EQ(answers.size(), 8u);
  EXPECT_EQ(session_.PendingNames(), std::vector<std::string>{"tel-tan.txt"});
}

TEST_F(UnitServerTest, AnyServedNameMayGoOutOnceTheListHas) {
  WriteFile(folder_ / "dset-9000.txt", "dset bytes");
  FakeMainUnit unit;
  StartUnitPastTheFileList(unit, [&](FakeMainUnit& u) {
    // The request is in upper case and the file on disk in lower case, so this also covers
    // matching names without regard to case.
    u.Send(UnitRequest("/DSET-9000.TXT"));
    u.ReadAnswer();
    u.Send(UnitRequest("/DSET-9000.TXT", ":1234"));
    u.ReadAnswer();
  });
  EXPECT_EQ(session_.Upload(0), -1);
  unit.Join();
  // An assertion that stops the test, because the next line indexes entry 4. The last two entries
  // are the 401 and the 200 of the pair above.
  ASSERT_EQ(unit.log.size(), 5u);
  // The length 10 is that of "dset bytes": four letters, a space and five letters.
  EXPECT_EQ(unit.log[4], PcAnswerHead("200 OK", 10) + "dset bytes");
  // The pending names are untouched, and the file went out through its work copy.
  EXPECT_EQ(session_.PendingNames().size(), 4u);
  bool copied = false;
  // The name of the work copy is left open; one file with the right content is enough. The folder
  // must still exist after the failed Upload, since the iterator throws on a missing one.
  for (const auto& entry : fs::directory_iterator(session_.WorkFolder())) {
    copied = copied || ReadFile(entry.path()) == "dset bytes";
  }
  EXPECT_TRUE(copied);
}

}  // namespace
