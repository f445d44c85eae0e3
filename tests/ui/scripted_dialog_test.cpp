// Modal dialogs, message boxes, file dialogs and window icons on the scripted
// backend.

#include <gtest/gtest.h>

#include "tests/ui/sample_dialog.h"
#include "ui/scripted/gtest_ui.h"
#include "ui/scripted/scripted_ui.h"

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::Key;

TEST(ScriptedDialog, TypedTextsAndPressedButtonsReachTheLogic) {
  ui::TestUi ui;
  sample::Logic logic;
  std::string digits, readOnly;
  // The script is only stored here; its steps are taken later, inside RunModal. The Run step looks
  // at the controls while the dialog is open, as the view is gone once RunModal has returned.
  ui.ExpectDialog("見本ダイアログ")
      .Type(sample::kDigits, "12a3456")
      .Press(sample::kRadioB)
      .Press(sample::kRadioD)
      .Run([&](ui::DialogView& view) {
        digits = view.Text(sample::kDigits);
        readOnly = view.Text(sample::kReadOnly);
        // OnInit had checked A. Pressing B clears it, and pressing D leaves the first group alone.
        EXPECT_FALSE(view.IsChecked(sample::kRadioA));
        EXPECT_TRUE(view.IsChecked(sample::kRadioB));
        EXPECT_FALSE(view.IsChecked(sample::kRadioC));
        EXPECT_TRUE(view.IsChecked(sample::kRadioD));
        // Pressing a control moves the focus to it, so the last one pressed has it.
        EXPECT_EQ(view.FocusedControl(), sample::kRadioD);
      })
      .Press(ui::kIdOk);
  EXPECT_EQ(ui.RunModal(logic), ui::kIdOk);
  EXPECT_EQ(logic.inits, 1);
  // The order matters: "12a3456" loses its letter first and is then cut, giving "1234". Cutting to
  // "12a3" first would leave only "123".
  EXPECT_EQ(digits, "1234");  // letters dropped, cut at the limit of 4
  EXPECT_EQ(readOnly, "固定");
  // Radio buttons send commands as push buttons do, while typing sends none.
  EXPECT_EQ(logic.commands, (std::vector<int>{sample::kRadioB, sample::kRadioD, ui::kIdOk}));
  EXPECT_EQ(logic.View(), nullptr);
  EXPECT_FALSE(ui.FindWindow("見本ダイアログ"));
}

TEST(ScriptedDialog, EnterEscapeAndCloseBoxGiveTheirCommands) {
  struct Case {
    const char* name;
    std::function<void(ui::DialogScript&)> step;
    int result;
  } cases[] = {
      {"enter", [](ui::DialogScript& s) { s.Press(Key::Enter); }, ui::kIdOk},
      {"escape", [](ui::DialogScript& s) { s.Press(Key::Escape); }, ui::kIdCancel},
      {"close box", [](ui::DialogScript& s) { s.Close(); }, ui::kIdCancel},
      {"cancel button", [](ui::DialogScript& s) { s.Press(ui::kIdCancel); }, ui::kIdCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TestUi ui;
    sample::Logic logic;
    // ExpectDialog returns a reference to the stored script, so the step is added to the
    // expectation that RunModal will take.
    c.step(ui.ExpectDialog("見本ダイアログ"));
    EXPECT_EQ(ui.RunModal(logic), c.result);
    // Enter reaches the logic as the default button's command and the other three as kIdCancel, so
    // the logic cannot tell a key from a click.
    EXPECT_EQ(logic.commands, std::vector<int>{c.result});
  }
}

// A step that a real user could not take is reported and skipped, and the script goes on with the
// next one.
TEST(ScriptedDialog, StepsTheUserCouldNotTakeFail) {
  struct Case {
    const char* name;
    std::function<void(ui::DialogScript&)> step;
    const char* failure;
  } cases[] = {
      {"disabled button", [](ui::DialogScript& s) { s.Press(sample::kDisabledButton); },
       "cannot press 40: control 40 is disabled"},
      {"hidden button", [](ui::DialogScript& s) { s.Press(sample::kHiddenButton); },
       "cannot press 41: control 41 is hidden"},
      {"no such control", [](ui::DialogScript& s) { s.Press(77); },
       "cannot press 77: it has no control 77"},
      {"typing into a button", [](ui::DialogScript& s) { s.Type(ui::kIdOk, "x"); },
       "control 1 is no edit"},
      {"typing into a read-only edit", [](ui::DialogScript& s) { s.Type(sample::kReadOnly, "x"); },
       "edit 11 is read-only"},
      {"pressing an edit", [](ui::DialogScript& s) { s.Press(sample::kDigits); },
       "control 10 is no button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failures are the result under test here, so the test uses ScriptedUi itself and reads
    // them from Failures().
    ui::ScriptedUi ui;
    sample::Logic logic;
    ui::DialogScript& script = ui.ExpectDialog("見本ダイアログ");
    c.step(script);
    // Ends the dialog after the failed step; otherwise a second failure for a dialog left open
    // would be added.
    script.Press(ui::kIdOk);
    EXPECT_EQ(ui.RunModal(logic), ui::kIdOk);
    ASSERT_EQ(ui.Failures().size(), 1u);
    // Only a part of the message is compared, since the dialog's caption comes before it.
    EXPECT_NE(ui.Failures()[0].find(c.failure), std::string::npos) << ui.Failures()[0];
    // The failed step sent no command; only OK arrived.
    EXPECT_EQ(logic.commands, std::vector<int>{ui::kIdOk});
  }
}

TEST(ScriptedDialog, ADisabledWindowOrCloseBoxTakesNoInput) {
  ui::ScriptedUi ui;
  sample::Logic logic;
  // From here on both the close box and the whole window are disabled, so the three user steps
  // that follow must fail.
  logic.onNext = [&] {
    logic.View()->EnableClose(false);
    logic.View()->EnableWindow(false);
  };
  // A Run step is code and not input, so it still works on the disabled window and can enable it
  // again. The last Close then ends the dialog.
  ui.ExpectDialog("見本ダイアログ")
      .Press(sample::kNextButton)
      .Close()
      .Press(ui::kIdOk)
      .Press(Key::Escape)
      .Run([](ui::DialogView& view) {
        view.EnableWindow(true);
        view.EnableClose(true);
      })
      .Close();
  EXPECT_EQ(ui.RunModal(logic), ui::kIdCancel);
  // Closing is refused because of the close box, although the window is disabled as well: that
  // reason is the one reported.
  EXPECT_EQ(ui.Failures(), (std::vector<std::string>{
                               "dialog \"見本ダイアログ\": cannot close: its close box is disabled",
                               "dialog \"見本ダイアログ\": cannot press 1: the window is disabled",
                               "dialog \"見本ダイアログ\": cannot press escape: the window is disabled",
                           }));
  // The first OK was refused, so the dialog went on, and its end came from the close box as
  // kIdCancel.
  EXPECT_EQ(logic.commands, (std::vector<int>{sample::kNextButton, ui::kIdCancel}));
}

TEST(ScriptedDialog, ADialogLeftOpenOrEndedEarlyFails) {
  {
    ui::ScriptedUi ui;
    sample::Logic logic;
    // Radio B does not end the dialog and no step follows. The backend cannot wait for a user, so
    // it reports the failure and ends the dialog as cancelled.
    ui.ExpectDialog("見本ダイアログ").Press(sample::kRadioB);
    EXPECT_EQ(ui.RunModal(logic), ui::kIdCancel);
    EXPECT_EQ(ui.Failures(), std::vector<std::string>{
                                 "dialog \"見本ダイアログ\" is still open after its last step"});
  }
  {
    ui::ScriptedUi ui;
    sample::Logic logic;
    // OK ends the dialog with one step still to come. The step is reported as not taken and its
    // command does not reach the logic.
    ui.ExpectDialog("見本ダイアログ").Press(ui::kIdOk).Press(sample::kRadioB);
    EXPECT_EQ(ui.RunModal(logic), ui::kIdOk);
    EXPECT_EQ(ui.Failures(), std::vector<std::string>{
                                 "dialog \"見本ダイアログ\" ended before all its steps were taken"});
    EXPECT_EQ(logic.commands, std::vector<int>{ui::kIdOk});
  }
}

TEST(ScriptedDialog, AnUnexpectedOrDifferentDialogIsNotRun) {
  {
    ui::ScriptedUi ui;
    sample::Logic logic;
    // With no expectation waiting, the dialog is not started at all: OnInit is not called, and the
    // caller gets the cancel result as if the user had refused.
    EXPECT_EQ(ui.RunModal(logic), ui::kIdCancel);
    EXPECT_EQ(logic.inits, 0);
    EXPECT_EQ(ui.Failures(),
              std::vector<std::string>{"unexpected: dialog \"見本ダイアログ\" owner \"\""});
  }
  {
    ui::ScriptedUi ui;
    sample::Logic logic;
    // The second argument is the caption of the expected owner. RunModal is called without an
    // owner, so the two differ even though the dialog's own caption matches.
    ui.ExpectDialog("見本ダイアログ", "主画面").Press(ui::kIdOk);
    EXPECT_EQ(ui.RunModal(logic), ui::kIdCancel);
    EXPECT_EQ(logic.inits, 0);
    // A mismatch names both sides on two lines, padded so that the descriptions start in the same
    // column.
    EXPECT_EQ(ui.Failures(), std::vector<std::string>{
                                 "shown:    dialog \"見本ダイアログ\" owner \"\"\n"
                                 "expected: dialog \"見本ダイアログ\" owner \"主画面\""});
  }
}

TEST(ScriptedDialog, NestedDialogsAndBoxesTakeTheNextExpectations) {
  ui::TestUi ui;
  sample::Logic outer, inner;
  Answer answer = Answer::Cancel;
  // Runs inside the outer dialog's first step. The outer script stands still until both the inner
  // dialog and the box have been answered.
  outer.onNext = [&] {
    EXPECT_EQ(ui.RunModal(inner, outer.View()->Handle()), ui::kIdCancel);
    answer = ui.ShowMessageBox({.text = "\n続行しますか？\n", .caption = "確認",
                                .icon = Icon::Question, .buttons = Buttons::YesNo,
                                .owner = outer.View()->Handle()});
  };
  // Expectations are taken in the order things are shown, not in the order they end: first the
  // outer dialog, then the inner one, then the box.
  ui.ExpectDialog("見本ダイアログ").Press(sample::kNextButton).Press(ui::kIdOk);
  ui.ExpectDialog("見本ダイアログ", "見本ダイアログ").Press(Key::Escape);
  ui.ExpectMessageBox({.text = "\n続行しますか？\n", .caption = "確認", .icon = Icon::Question,
                       .buttons = Buttons::YesNo, .owner = "見本ダイアログ"},
                      Answer::Yes);
  EXPECT_EQ(ui.RunModal(outer), ui::kIdOk);
  // Cancel, the starting value, is no answer of a yes-no box, so Yes can only have come from the
  // script.
  EXPECT_EQ(answer, Answer::Yes);
  EXPECT_TRUE(ui.AllExpectationsMet());
  // The transcript mixes both levels in the order things happened. "-> 2" is the inner dialog
  // ending with Cancel; "press 1" and "-> 1" belong to the outer one, whose script goes on after
  // the box.
  EXPECT_EQ(ui.Transcript(), (std::vector<std::string>{
                                 "dialog \"見本ダイアログ\" owner \"\"",
                                 "  press 42",
                                 "dialog \"見本ダイアログ\" owner \"見本ダイアログ\"",
                                 "  key escape",
                                 "  -> 2",
                                 "message box \"\\n続行しますか？\\n\" caption \"確認\" icon question "
                                 "buttons yes-no owner \"見本ダイアログ\" -> yes",
                                 "  press 1",
                                 "  -> 1",
                             }));
}

TEST(ScriptedDialog, TheLogicAddressingAControlItLacksFails) {
  ui::ScriptedUi ui;
  sample::Logic logic;
  // The mistake here is the program's and not the script's. It is recorded as a failure as well,
  // and the dialog goes on to its OK step.
  logic.onNext = [&] { logic.View()->SetText(999, "x"); };
  ui.ExpectDialog("見本ダイアログ").Press(sample::kNextButton).Press(ui::kIdOk);
  ui.RunModal(logic);
  EXPECT_EQ(ui.Failures(), std::vector<std::string>{
                               "dialog \"見本ダイアログ\": SetText on control 999, which it does not have"});
}

// ---- message boxes ------------------------------------------------------------

const ui::ExpectedBox kWarning{.text = "\nファイルがありません。\n", .caption = "エラー",
                               .icon = Icon::Warning, .buttons = Buttons::Ok};

// Each case after the first differs from the expected box in one field, so the one failure must
// come from comparing that field.
TEST(ScriptedMessageBox, AMatchingBoxGetsItsAnswerAndEachDifferenceFails) {
  struct Case {
    const char* name;
    ui::MessageBox shown;
    const char* difference;  // empty when the box matches
  } cases[] = {
      {"same", {kWarning.text, "エラー", Icon::Warning, Buttons::Ok, {}, false}, ""},
      {"text", {"ファイルがありません。", "エラー", Icon::Warning, Buttons::Ok, {}, false},
       "message box \"ファイルがありません。\""},
      {"caption", {kWarning.text, "確認", Icon::Warning, Buttons::Ok, {}, false}, "caption \"確認\""},
      {"icon", {kWarning.text, "エラー", Icon::Information, Buttons::Ok, {}, false},
       "icon information"},
      {"buttons", {kWarning.text, "エラー", Icon::Warning, Buttons::OkCancel, {}, false},
       "buttons ok-cancel"},
      {"owner", {kWarning.text, "エラー", Icon::Warning, Buttons::Ok, {}, false}, "owner \"窓\""},
      {"topmost", {kWarning.text, "エラー", Icon::Warning, Buttons::Ok, {}, true}, "topmost"},
  };
  // Not const, because the owner's handle can only be filled in once this case's backend exists.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedUi ui;
    // A window of another program serves as owner, since it needs no dialog logic.
    if (std::string(c.name) == "owner") c.shown.owner = ui.AddOtherProgramWindow("窓");
    ui.ExpectMessageBox(kWarning, Answer::Ok);
    // A box that differs still gets the scripted answer. The buttons case shows this: a dismissed
    // OK/Cancel box would answer Cancel, but here it answers Ok.
    EXPECT_EQ(ui.ShowMessageBox(c.shown), Answer::Ok);
    if (*c.difference == '\0') {
      EXPECT_EQ(ui.Failures(), std::vector<std::string>());
    } else {
      ASSERT_EQ(ui.Failures().size(), 1u);
      const std::string failure = ui.Failures()[0];
      // rfind with position 0 looks only at the start of the string, so this checks that the
      // message begins with "shown:".
      EXPECT_EQ(failure.rfind("shown:    ", 0), 0u) << failure;
      EXPECT_NE(failure.find(c.difference), std::string::npos) << failure;
      // The expected side is the same for all cases, with its line breaks written as \n so that
      // the message keeps to its two lines.
      EXPECT_NE(failure.find("\nexpected: message box \"\\nファイルがありません。\\n\" caption "
                             "\"エラー\" icon warning buttons ok owner \"\""),
                std::string::npos)
          << failure;
    }
  }
}

TEST(ScriptedMessageBox, UnexpectedBoxesAreDismissedAndMissingOnesReported) {
  ui::ScriptedUi ui;
  struct Case {
    Buttons buttons;
    Answer dismissal;
  } cases[] = {{Buttons::Ok, Answer::Ok}, {Buttons::OkCancel, Answer::Cancel},
               {Buttons::YesNo, Answer::No}};
  for (const Case& c : cases) {
    // A box without an expectation is dismissed as a user would do it: Ok if there is nothing
    // else, otherwise Cancel or No.
    EXPECT_EQ(ui.ShowMessageBox({.text = "t", .caption = "c", .buttons = c.buttons}), c.dismissal);
  }
  EXPECT_EQ(ui.Failures().size(), 3u);
  // The second failure belongs to the OK/Cancel box. Its icon was left out of the call and reads
  // "none".
  EXPECT_EQ(ui.Failures()[1],
            "unexpected: message box \"t\" caption \"c\" icon none buttons ok-cancel owner \"\"");

  // These two expectations are left unanswered on purpose, to be reported by Verify.
  ui.ExpectMessageBox(kWarning, Answer::Ok);
  ui.ExpectDialog("見本ダイアログ");
  EXPECT_FALSE(ui.AllExpectationsMet());
  ui.Verify();
  // Verify takes the expectations it reports off the list, so a later check does not report them a
  // second time.
  EXPECT_TRUE(ui.AllExpectationsMet());
  // Three unexpected boxes and two expectations that were not met.
  ASSERT_EQ(ui.Failures().size(), 5u);
  EXPECT_EQ(ui.Failures()[3],
            "expected, but not shown: message box \"\\nファイルがありません。\\n\" caption \"エラー\" "
            "icon warning buttons ok owner \"\"");
  EXPECT_EQ(ui.Failures()[4], "expected, but not shown: dialog \"見本ダイアログ\" owner \"\"");
}

TEST(ScriptedMessageBox, AnAnswerThatIsNoButtonOfTheBoxFails) {
  ui::ScriptedUi ui;
  ui.ExpectMessageBox({.text = "t", .caption = "c", .buttons = Buttons::YesNo}, Answer::Ok);
  // The scripted answer Ok does not exist on a yes-no box, so the box is dismissed with No and the
  // failure names the wrong answer.
  EXPECT_EQ(ui.ShowMessageBox({.text = "t", .caption = "c", .buttons = Buttons::YesNo}), Answer::No);
  ASSERT_EQ(ui.Failures().size(), 1u);
  EXPECT_EQ(ui.Failures()[0].rfind("the answer ok is no button of: message box", 0), 0u);
}

TEST(ScriptedMessageBox, ABoxOwnedByAWindowOfThisProgramOrAnotherNamesItsCaption) {
  ui::TestUi ui;
  sample::Logic logic;
  ui::Window progress = ui.CreateModeless(logic);
  ui::Window browser = ui.AddOtherProgramWindow("共通電話帳[PAGE2(短縮番号050～099)]");
  EXPECT_EQ(ui.FindWindow("共通電話帳[PAGE2(短縮番号050～099)]"), browser);
  // An expectation names the owner by its caption, while the call passes a handle; the backend
  // looks up the caption to compare them.
  ui.ExpectMessageBox({.text = "a", .caption = "エラー", .icon = Icon::Warning, .owner = "見本ダイアログ"},
                      Answer::Ok);
  ui.ExpectMessageBox({.text = "b", .caption = "エラー", .icon = Icon::Warning,
                       .owner = "共通電話帳[PAGE2(短縮番号050～099)]", .topmost = true},
                      Answer::Ok);
  ui.ShowMessageBox({.text = "a", .caption = "エラー", .icon = Icon::Warning, .owner = progress});
  ui.ShowMessageBox({.text = "b", .caption = "エラー", .icon = Icon::Warning, .owner = browser,
                     .topmost = true});
  // After its removal the window can no longer be found by its caption.
  ui.RemoveOtherProgramWindow(browser);
  EXPECT_FALSE(ui.FindWindow("共通電話帳[PAGE2(短縮番号050～099)]"));
}

// ---- file dialogs, browser, cursor --------------------------------------------

TEST(ScriptedFileDialog, ComparesTitleFiltersAndExtensionAndAnswersThePath) {
  // The blank before the first label is kept and compared by this backend, whereas Qt drops it.
  const std::vector<ui::FileFilter> filters{{" vxdatﾌｧｲﾙ(*.vxdat)", "*.vxdat"},
                                            {"csvﾌｧｲﾙ(*.csv)", "*.csv"}};
  ui::ScriptedUi ui;
  ui.ExpectFileDialog({ui::FileDialog::Mode::Open, "ファイルの選択", filters, "vxdat", ""},
                      "/home/user/a.vxdat");
  // No path stands for a dialog that the user cancelled.
  ui.ExpectFileDialog({ui::FileDialog::Mode::Save, "ファイルの保存", filters, "vxdat", ""},
                      std::nullopt);
  // Left for the call with only one filter. It must still be waiting when the first two have been
  // answered without a failure.
  ui.ExpectFileDialog({ui::FileDialog::Mode::Save, "ファイルの保存", filters, "vxdat", ""}, "/x");
  EXPECT_EQ(ui.ShowFileDialog({ui::FileDialog::Mode::Open, "ファイルの選択", filters, "vxdat", {}}),
            "/home/user/a.vxdat");
  EXPECT_EQ(ui.ShowFileDialog({ui::FileDialog::Mode::Save, "ファイルの保存", filters, "vxdat", {}}),
            std::nullopt);
  EXPECT_EQ(ui.Failures(), std::vector<std::string>());
  // Only the first filter: a different dialog.
  ui.ShowFileDialog({ui::FileDialog::Mode::Save, "ファイルの保存", {filters[0]}, "vxdat", {}});
  ASSERT_EQ(ui.Failures().size(), 1u);
  // Each filter is written as label|pattern|, so the missing second one shows as a shorter string
  // on the shown side.
  EXPECT_EQ(ui.Failures()[0],
            "shown:    save file dialog \"ファイルの保存\" filters \" vxdatﾌｧｲﾙ(*.vxdat)|*.vxdat|\" "
            "extension \"vxdat\" owner \"\"\n"
            "expected: save file dialog \"ファイルの保存\" filters \" vxdatﾌｧｲﾙ(*.vxdat)|*.vxdat|"
            "csvﾌｧｲﾙ(*.csv)|*.csv|\" extension \"vxdat\" owner \"\"");
}

TEST(ScriptedUi, RecordsBrowserStartsAndTheWaitCursor) {
  ui::TestUi ui;
  EXPECT_FALSE(ui.WaitCursor());
  ui.SetWaitCursor(true);
  EXPECT_TRUE(ui.WaitCursor());
  ui.SetWaitCursor(false);
  EXPECT_FALSE(ui.WaitCursor());
  EXPECT_TRUE(ui.StartBrowser("http://192.168.1.20"));
  EXPECT_TRUE(ui.StartBrowser("http://192.168.1.20"));
  // Starting the same address twice is recorded twice; repeats are not merged.
  EXPECT_EQ(ui.BrowserUrls(), (std::vector<std::string>{"http://192.168.1.20", "http://192.168.1.20"}));
  // Switching the cursor off is recorded as "arrow cursor", and all events share one list in the
  // order they came.
  EXPECT_EQ(ui.Transcript(), (std::vector<std::string>{"wait cursor", "arrow cursor",
                                                       "browser \"http://192.168.1.20\"",
                                                       "browser \"http://192.168.1.20\""}));
}

// ---- window icons -----------------------------------------------------------------

TEST(ScriptedUi, AWindowShowsItsOwnIconElseTheProgramsAndABoxOrFileDialogItsOwners) {
  // Any number other than the program's icon, 128, serves here, as this backend records icon
  // numbers and loads no picture.
  constexpr int kOtherIcon = 129;
  ui::TestUi ui;
  sample::Logic plain, own, modal;
  const ui::Window plainWindow = ui.CreateModeless(plain);
  const ui::Window ownWindow = ui.CreateModeless(own);
  const ui::Window browser = ui.AddOtherProgramWindow("共通電話帳");
  EXPECT_EQ(ui.WindowIcon(plainWindow), 0);  // no program icon yet: the toolkit's default

  ui.SetWindowIcon(ownWindow, kOtherIcon);
  ui.SetProgramIcon(ui::kProgramIcon);
  ui.SetWindowIcon(browser, kOtherIcon);  // not this program's: nothing to set
  // The order of the calls does not matter: the icon set on the one window before the program's
  // icon is still there afterwards.
  EXPECT_EQ(ui.ProgramIcon(), ui::kProgramIcon);
  EXPECT_EQ(ui.WindowIcon(plainWindow), ui::kProgramIcon);
  EXPECT_EQ(ui.WindowIcon(ownWindow), kOtherIcon);
  // A window of another program and the null window have no icon that this program could know of,
  // so both give 0.
  EXPECT_EQ(ui.WindowIcon(browser), 0);
  EXPECT_EQ(ui.WindowIcon(ui::Window{}), 0);

  // From here on each window, dialog or box that is shown adds a line to IconsShown, compared at
  // the end.
  ui.ShowWindow(ownWindow, true);
  ui.ExpectDialog("見本ダイアログ").Press(ui::kIdOk);
  // This dialog has no icon of its own and takes the program's.
  ui.RunModal(modal);
  // Only the first owner has its own icon, so only its box shows 129. The other three fall back to
  // the program's: an owner without one, an owner from another program, and none.
  const struct {
    const char* caption;
    ui::Window owner;
  } boxes[] = {{"自分の窓", ownWindow}, {"他の窓", plainWindow}, {"他のプログラム", browser}, {"持ち主なし", {}}};
  for (const auto& box : boxes) {
    // The caption is looked up from the handle, so one line serves all four owners, the empty one
    // included.
    ui.ExpectMessageBox({.text = "x", .caption = box.caption, .owner = ui.WindowCaption(box.owner)}, Answer::Ok);
    ui.ShowMessageBox({.text = "x", .caption = box.caption, .owner = box.owner});
  }
  ui.ExpectFileDialog({.title = "ファイルの選択", .owner = "見本ダイアログ"}, std::nullopt);
  ui.ShowFileDialog({.title = "ファイルの選択", .owner = ownWindow});
  // 0 takes the window's own icon away, and the window falls back to the program's.
  ui.SetWindowIcon(ownWindow, 0);  // its own icon taken away
  // Showing a window that is already visible is recorded again, which makes the changed icon
  // appear in the list.
  ui.ShowWindow(ownWindow, true);

  // Eight entries: the first showing, the modal dialog, four boxes, the file dialog and the second
  // showing. The plain window is missing because it was never shown.
  EXPECT_EQ(ui.IconsShown(), (std::vector<std::pair<std::string, int>>{
                                 {"見本ダイアログ", kOtherIcon},
                                 {"見本ダイアログ", ui::kProgramIcon},
                                 {"自分の窓", kOtherIcon},
                                 {"他の窓", ui::kProgramIcon},
                                 {"他のプログラム", ui::kProgramIcon},
                                 {"持ち主なし", ui::kProgramIcon},
                                 {"ファイルの選択", kOtherIcon},
                                 {"見本ダイアログ", ui::kProgramIcon},
                             }));
  const std::vector<std::string> transcript = ui.Transcript();
  // Three lines for four calls: the attempt on the other program's window leaves no line.
  const std::vector<std::string> iconLines = {"icon 129 on \"見本ダイアログ\"", "program icon 128",
                                              "icon 0 on \"見本ダイアログ\""};
  std::vector<std::string> found;
  for (const std::string& line : transcript) {
    // The transcript also holds dialogs and boxes, so only the lines that set an icon are picked
    // out, in their order.
    if (line.starts_with("icon ") || line.starts_with("program icon ")) found.push_back(line);
  }
  EXPECT_EQ(found, iconLines);
}

}  // namespace
