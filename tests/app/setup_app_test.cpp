// The application object: start-up (data folder, engine, sockets, critical
// section), the main dialog as the program's one window, and shutdown.

#include "app/setup_app.h"

#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;

class SetupAppTest : public AppTest {};

TEST_F(SetupAppTest, StartUpShowsTheMainDialogAndShutdownDeletesWhatItMade) {
  ResetMemoryImage();  // start-up starts the engine itself
  CSpeedDialSetupApp app;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run([&](ui::DialogView& view) {
        EXPECT_EQ(g_StartDirectory, folder_.string());
        EXPECT_EQ(g_SpeedDialMemorySize, 1);
        EXPECT_NE(app.CriticalSection(), nullptr);
        ASSERT_NE(app.Session(), nullptr);
        EXPECT_EQ(app.Session()->Owner(), view.Handle());
        EXPECT_EQ(view.Text(IDC_VERSION), "バージョン： \tVer 5.1.0.1");
        EXPECT_EQ(view.Text(IDC_UNIT_VERSIONS), "対応主装置版数：「2-X」～「11-X」");
        // Duplicates allowed (check off) and 600 entries.
        EXPECT_TRUE(view.IsChecked(IDC_DUPLICATES_ALLOWED));
        EXPECT_FALSE(view.IsChecked(IDC_DUPLICATES_REFUSED));
        EXPECT_TRUE(view.IsChecked(IDC_MEMORY_600));
        EXPECT_FALSE(view.IsChecked(IDC_MEMORY_990));
        for (int id : {IDC_READ_PHONE_BOOK, IDC_WRITE_PHONE_BOOK, IDC_EDIT_PHONE_BOOK, IDC_EXIT}) {
          EXPECT_TRUE(view.IsControlEnabled(id)) << id;
        }
      })
      .Press(IDC_EXIT);
  ExpectExitQuestion(ui::Answer::Yes);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Session(), nullptr);
  EXPECT_EQ(app.CriticalSection(), nullptr);
  EXPECT_EQ(NewWindowLines(), std::vector<std::string>{});
}

// Sockets that cannot be started.
class NoSocketsApp : public CSpeedDialSetupApp {
 protected:
  int StartSockets() override { return -1; }
};

TEST_F(SetupAppTest, WithoutSocketsTheProgramEndsShowingNothing) {
  ResetMemoryImage();
  NoSocketsApp app;
  // No expectation: any dialog or box would fail the test.
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.Session(), nullptr);
  EXPECT_EQ(app.CriticalSection(), nullptr);
  EXPECT_EQ(ui_.Transcript(), std::vector<std::string>{});
  // What comes before the sockets has run.
  EXPECT_EQ(g_StartDirectory, folder_.string());
  EXPECT_EQ(g_SpeedDialMemorySize, 1);
}

TEST_F(SetupAppTest, TheWaitCursorAndBackToTheArrow) {
  ShowWaitCursor(1);
  EXPECT_TRUE(ui_.WaitCursor());
  ShowWaitCursor(0);
  EXPECT_FALSE(ui_.WaitCursor());
}

}  // namespace
