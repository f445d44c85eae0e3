/*
 * Shows the program's dialogs, message boxes, file dialogs and icons with Qt widgets. A dialog is
 * built from its template into a DialogWidget, which turns button presses, Enter, Esc and the
 * close box into OnCommand calls on the logic; the logic works back on the controls through
 * QtDialogView. The view reserves no handle itself: it is given one, and a modal dialog is
 * registered under it before its event loop runs. Work queued for the GUI thread arrives as a
 * single posted event, whose handler runs the pending calls and, outside a pump, dispatches the
 * waiting messages.
 */
#include "ui/qt/qt_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <map>

#include "platform/browser.h"

namespace ui {
namespace {

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
std::string U(const QString& text) { return text.toUtf8().toStdString(); }

QStyle::StandardPixmap StandardIcon(Icon icon) {
  switch (icon) {
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Icon::Information: return QStyle::SP_MessageBoxInformation;
    case Icon::Error: return QStyle::SP_MessageBoxCritical;
    // Warning and None both leave the switch and get the warning picture.
    case Icon::Warning:
    case Icon::None: break;
  }
  return QStyle::SP_MessageBoxWarning;
}

// The artwork of each icon resource, compiled into the backend (ui/CMakeLists.txt).
QString ArtworkOf(int icon) {
  switch (icon) {
    case kProgramIcon: return ":/icons/program.svg";
    default: return {};
  }
}

// chosen: the sizes an icon is drawn at: the title bar's small and large and
// what task bars and switchers of the desktops ask for.
constexpr std::array kIconSizes{16, 24, 32, 48, 64, 128, 256};

// The dialog font: the desktop's font, with Japanese glyphs from a Japanese face.
QFont DialogFont() {
  QFont font = QApplication::font();
  QStringList families = font.families();
  // The desktop's own family stays first, so the Japanese faces added after it serve only for
  // glyphs it lacks.
  if (families.isEmpty()) families << font.family();
  families << "Noto Sans CJK JP" << "Noto Sans JP";
  font.setFamilies(families);
  return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  int width = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The string has 52 letters, so width / 26 is twice the average width, and adding 1 before
  // halving rounds it. A width of 390 gives 15, then 16 / 2 = 8 for an average of 7.5.
  return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QRect ToQRect(Rect units, BaseUnits base) {
  Rect r = DialogUnitsToPixels(units, base);
  return QRect(r.x, r.y, r.cx, r.cy);
}

// The widget of a template: built once, addressed by the control id.
class DialogWidget : public QDialog {
 public:
  DialogWidget(DialogLogic& logic, const DialogTemplate& dialog, QWidget* parent)
      : QDialog(parent), logic_(&logic), template_(dialog) {
    // CustomizeWindowHint turns off the default title bar buttons, so a close button appears only
    // when the template asks for one.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialog.closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialog.topmost) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(Q(dialog.caption));
    setFont(DialogFont());
    // Measured after setFont, since every position and size below depends on the font the dialog
    // really uses.
    BaseUnits base = BaseUnitsOf(font());
    setFixedSize(ToQRect(Rect{0, 0, dialog.cx, dialog.cy}, base).size());

    // Build takes this by reference and replaces it when a new radio group starts, so the order of
    // the controls in the template decides which buttons belong together.
    QButtonGroup* group = nullptr;
    for (const ControlTemplate& c : dialog.controls) {
      QWidget* w = Build(c, group);
      w->setGeometry(ToQRect(c.rect, base));
      if (c.id != kNoId) {
        w->setObjectName(QString::number(c.id));
        controls_[c.id] = w;
      }
      // An explicit hide is remembered by Qt: the control stays hidden when the dialog itself is
      // shown.
      if (c.style & kHidden) w->hide();
      if (c.style & kDisabled) w->setEnabled(false);
    }
  }

  // Cuts the widget off from its logic. Command and keyPressEvent then return at once, so events
  // that still arrive before a delayed deletion cannot reach a logic object that may be gone.
  void Detach() { logic_ = nullptr; }
  bool InHandler() const { return handlerDepth_ > 0; }
  QWidget* Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
  }
  const DialogTemplate& Template() const { return template_; }

  void SetCloseEnabled(bool enable) { closeEnabled_ = enable; }
  bool CloseEnabled() const { return closeEnabled_; }

  void Finish(int result) {
    // Set only around done(), so that a close event raised meanwhile goes to QDialog instead of
    // being turned into another kIdCancel command.
    ending_ = true;
    ended_ = true;
    result_ = result;
    done(result);
    ending_ = false;
  }
  int RunModal() {
    // A dialog that was finished before its loop started is never shown; its result is returned
    // directly. If exec() comes back without Finish having run, the result counts as kIdCancel.
    if (ended_) return result_;
    exec();
    return ended_ ? result_ : kIdCancel;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (logic_ == nullptr) return;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Command(template_.DefaultCommand());
        return;
      case Qt::Key_Escape:
        Command(kIdCancel);
        return;
      default:
        QDialog::keyPressEvent(event);
    }
  }
  void closeEvent(QCloseEvent* event) override {
    if (ending_) {
      QDialog::closeEvent(event);
      return;
    }
    // The window never closes by itself here. The event becomes a kIdCancel command, and the logic
    // decides whether to call End. Without a close box, or while closing or the window is
    // disabled, the request is dropped.
    event->ignore();
    if (logic_ != nullptr && template_.closeBox && closeEnabled_ && isEnabled()) Command(kIdCancel);
  }
  // Esc and the window manager's close reach the logic, never QDialog's own ending.
  void reject() override { Command(kIdCancel); }
  void accept() override { Command(kIdOk); }

 private:
  QWidget* Build(const ControlTemplate& c, QButtonGroup*& group) {
    // Copied so that the connected lambda, which lives as long as the button, does not hold on to
    // the parameter c.
    const int id = c.id;
    auto command = [this, id] { Command(id); };
    switch (c.kind) {
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton: {
        auto* b = new QPushButton(Q(c.text), this);
        b->setAutoDefault(false);  // Enter goes to the dialog, which knows the default command
        b->setDefault(c.kind == ControlKind::DefaultPushButton);
        connect(b, &QPushButton::clicked, this, command);
        return b;
      }
      case ControlKind::RadioButton: {
        auto* b = new QRadioButton(Q(c.text), this);
        // The first radio button opens a group even without kGroupStart. Later ones join the
        // current group until another carries that style. Qt unchecks the others in a group when
        // one is pressed.
        if (group == nullptr || (c.style & kGroupStart)) group = new QButtonGroup(this);
        group->addButton(b);
        connect(b, &QRadioButton::clicked, this, command);
        return b;
      }
      case ControlKind::Edit: {
        auto* e = new QLineEdit(Q(c.text), this);
        e->setReadOnly((c.style & kReadOnly) != 0);
        e->setFrame((c.style & kNoBorder) == 0);
        if (c.style & kRightAligned) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c.style & kPassword) e->setEchoMode(QLineEdit::Password);
        if (c.maxLength > 0) e->setMaxLength(c.maxLength);
        if (c.style & kDigitsOnly) {
          // The pattern also matches empty text, so the user can clear the field. The edit is the
          // validator's parent and deletes it.
          e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        }
        return e;
      }
      case ControlKind::GroupBox: {
        auto* g = new QGroupBox(Q(c.text), this);
        // Puts the frame behind its sibling widgets. Otherwise it would lie over controls created
        // earlier and take their mouse clicks.
        g->lower();
        return g;
      }
      case ControlKind::ProgressBar: {
        auto* p = new QProgressBar(this);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
      }
      case ControlKind::Icon: {
        auto* l = new QLabel(this);
        // The constructor sets the font before it calls Build, so this yields the same pixel size
        // as the geometry given to the label afterwards.
        QSize size = ToQRect(c.rect, BaseUnitsOf(font())).size();
        l->setPixmap(style()->standardIcon(StandardIcon(c.icon)).pixmap(size));
        return l;
      }
      case ControlKind::Static:
        break;
    }
    auto* l = new QLabel(Q(c.text), this);
    l->setWordWrap(true);
    Qt::Alignment align = Qt::AlignTop;
    if (c.style & kCentred) align |= Qt::AlignHCenter;
    else if (c.style & kRightAligned) align |= Qt::AlignRight;
    else align |= Qt::AlignLeft;
    l->setAlignment(align);
    return l;
  }

  void Command(int id) {
    // The single gate for commands from buttons, keys and the close box: nothing reaches the logic
    // after Detach or while the window is disabled.
    if (logic_ == nullptr || !isEnabled()) return;
    // A count rather than a flag, because OnCommand may open a modal dialog whose event loop
    // delivers further commands here. While it is above zero the view's destructor defers
    // deletion, so the decrement below still finds a live widget.
    ++handlerDepth_;
    logic_->OnCommand(id);
    --handlerDepth_;
  }

  DialogLogic* logic_;
  // Kept by reference, so the template that the logic returns must outlive the widget, not be a
  // temporary.
  const DialogTemplate& template_;
  std::map<int, QWidget*> controls_;
  bool closeEnabled_ = true;
  bool ending_ = false;
  bool ended_ = false;
  int result_ = 0;
  int handlerDepth_ = 0;
};

class QtDialogView : public DialogView {
 public:
  QtDialogView(DialogLogic& logic, Window handle, QWidget* parent, bool modal)
      : widget_(new DialogWidget(logic, logic.Template(), parent)), handle_(handle), modal_(modal) {
    widget_->setModal(modal);
  }
  ~QtDialogView() override {
    // QPointer turns null when Qt deletes the widget first, as happens to a child when its parent
    // widget is destroyed.
    if (widget_.isNull()) return;
    widget_->Detach();
    widget_->hide();
    // A widget whose own handler is running goes once the handler is done.
    if (widget_->InHandler()) widget_->deleteLater(); else delete widget_.data();
  }

  DialogWidget* Widget() const { return widget_.data(); }
  int RunModal() { return widget_->RunModal(); }

  Window Handle() const override { return handle_; }
  void SetText(int id, std::string_view utf8) override {
    QWidget* w = widget_->Control(id);
    QString text = Q(utf8);
    // An unknown id yields a null widget, every cast then fails and the call does nothing.
    // QAbstractButton covers push buttons and radio buttons alike.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  }
  std::string Text(int id) const override {
    QWidget* w = widget_->Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return U(e->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return U(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return U(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return U(g->title());
    return {};
  }
  void SetChecked(int id, bool checked) override {
    auto* b = qobject_cast<QAbstractButton*>(widget_->Control(id));
    if (b == nullptr) return;
    QButtonGroup* group = b->group();
    // An exclusive group keeps one button checked; unchecking needs it lifted.
    if (!checked && group != nullptr) group->setExclusive(false);
    b->setChecked(checked);
    if (!checked && group != nullptr) group->setExclusive(true);
  }
  bool IsChecked(int id) const override {
    auto* b = qobject_cast<QAbstractButton*>(widget_->Control(id));
    return b != nullptr && b->isChecked();
  }
  void EnableControl(int id, bool enable) override {
    if (QWidget* w = widget_->Control(id)) w->setEnabled(enable);
  }
  bool IsControlEnabled(int id) const override {
    QWidget* w = widget_->Control(id);
    // Tells the control's own state relative to the dialog. A plain isEnabled() would report false
    // for every control while the whole window is disabled.
    return w != nullptr && w->isEnabledTo(widget_.data());
  }
  void SetFocus(int id) override {
    if (QWidget* w = widget_->Control(id)) w->setFocus();
  }
  int FocusedControl() const override {
    // The child that has the focus within this dialog, or would get it when the window becomes
    // active, so the answer does not depend on the window being in front.
    QWidget* focus = widget_->focusWidget();
    for (const ControlTemplate& c : widget_->Template().controls) {
      if (c.id != kNoId && widget_->Control(c.id) == focus && focus != nullptr) return c.id;
    }
    return kNoId;
  }
  void SetProgress(int id, int position) override {
    if (auto* p = qobject_cast<QProgressBar*>(widget_->Control(id))) p->setValue(std::clamp(position, 0, 100));
  }
  int Progress(int id) const override {
    auto* p = qobject_cast<QProgressBar*>(widget_->Control(id));
    return p ? p->value() : 0;
  }
  void EnableClose(bool enable) override { widget_->SetCloseEnabled(enable); }
  bool IsCloseEnabled() const override { return widget_->CloseEnabled(); }
  void EnableWindow(bool enable) override { widget_->setEnabled(enable); }
  bool IsWindowEnabled() const override { return widget_->isEnabled(); }
  void Invalidate() override { widget_->update(); }
  void End(int result) override {
    // Only a modal dialog keeps the result. A modeless one is merely hidden: its widget and handle
    // remain, and it can be shown again.
    if (modal_) widget_->Finish(result); else widget_->hide();
  }

 private:
  QPointer<DialogWidget> widget_;
  Window handle_;
  bool modal_;
};

QString NameFilter(const FileFilter& filter) {
  QString label = Q(filter.label);
  // Qt takes the patterns from the parentheses at the end of a filter. The label "Text" with
  // "*.txt" becomes "Text (*.txt)", while a label that already ends in "(*.txt)" stays as it is.
  QString suffix = "(" + Q(filter.pattern) + ")";
  return label.endsWith(suffix) ? label : label + " " + suffix;
}

}  // namespace

// Receives the events that tell the GUI thread of waiting work.
class QtUi::Dispatcher : public QObject {
 public:
  // Registered once per process and shared by all dispatchers, so several backends do not use up
  // event numbers.
  static inline const QEvent::Type kWork = static_cast<QEvent::Type>(QEvent::registerEventType());
  explicit Dispatcher(QtUi& ui) : ui_(ui) {}
  bool event(QEvent* e) override {
    if (e->type() != kWork) return QObject::event(e);
    ui_.HandleWork();
    return true;
  }

 private:
  QtUi& ui_;
};

QtUi::QtUi() : dispatcher_(std::make_unique<Dispatcher>(*this)) {}

QtUi::~QtUi() {
  // Done in this destructor while the overrides of QtUi can still be called; once the base class
  // destructor runs, they no longer can.
  Shutdown();
  if (waitCursor_) DoSetWaitCursor(false);
  // The application may outlive the backend (tests make several).
  if (programIconSet_) QApplication::setWindowIcon(QIcon());
}

void QtUi::OnWorkQueued() {
  // Only the caller that flips the flag from false posts an event, so a burst of queued work costs
  // one. The event queue takes ownership of the event, and postEvent may be called from any
  // thread.
  if (!workEventPending_.exchange(true)) {
    QCoreApplication::postEvent(dispatcher_.get(), new QEvent(Dispatcher::kWork));
  }
}

void QtUi::HandleWork() {
  // Cleared before the work is taken, so that work queued from now on posts a new event. Clearing
  // it afterwards could swallow that event and leave the work waiting.
  workEventPending_ = false;
  RunPendingCalls();
  // Inside a pump the pump takes the messages, as many as it was asked for.
  if (!InPump()) {
    // One event may stand for many messages, so all of them are drained here.
    while (DispatchOneMessage()) {
    }
  }
}

void QtUi::ProcessBackendEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

QIcon QtUi::IconResource(int icon) {
  QIcon drawn;
  const QString path = ArtworkOf(icon);
  // An icon number without artwork, or artwork that cannot be read, gives an empty icon rather
  // than a failure.
  if (path.isEmpty()) return drawn;
  QSvgRenderer artwork(path);
  if (!artwork.isValid()) return drawn;
  for (int size : kIconSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    artwork.render(&painter);
    // The painter must let go of the pixmap before the icon takes a copy of it.
    painter.end();
    drawn.addPixmap(pixmap);
  }
  return drawn;
}

void QtUi::DoSetProgramIcon(int icon) {
  // Windows without an icon of their own, message boxes and file dialogs among
  // them, show the application's.
  QApplication::setWindowIcon(IconResource(icon));
  programIconSet_ = true;
}

void QtUi::DoSetWindowIcon(DialogView& view, int icon) {
  // The cast relies on each view of this backend being a QtDialogView, as DoCreateView and
  // DoRunModal make them.
  if (QWidget* w = static_cast<QtDialogView&>(view).Widget()) w->setWindowIcon(IconResource(icon));
}

QWidget* QtUi::WidgetOf(Window window) const {
  // Yields null for a handle without a Qt view, and the dialog or box is then shown without a
  // parent.
  auto* view = dynamic_cast<QtDialogView*>(ViewOf(window));
  return view ? view->Widget() : nullptr;
}

int QtUi::DoRunModal(DialogLogic& logic, Window owner) {
  Window handle = ReserveWindow();
  QtDialogView view(logic, handle, WidgetOf(owner), true);
  // The window is registered before the loop starts, so its handle already works while the dialog
  // runs. CloseWindow comes before the return because view is a local that is destroyed there.
  OpenWindow(handle, logic, view, true);
  int result = view.RunModal();
  CloseWindow(handle);
  return result;
}

std::unique_ptr<DialogView> QtUi::DoCreateView(DialogLogic& logic, Window handle, Window owner) {
  // chosen: a modeless window has no Qt parent, so that it lives only as long as its handle.
  (void)owner;
  return std::make_unique<QtDialogView>(logic, handle, nullptr, false);
}

void QtUi::DoShowWindow(DialogView& view, bool show) {
  QWidget* w = static_cast<QtDialogView&>(view).Widget();
  if (w == nullptr) return;
  w->setVisible(show);
  if (show) w->raise();
}

Answer QtUi::DoShowMessageBox(const MessageBox& box) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (box.icon) {
    case Icon::Warning: icon = QMessageBox::Warning; break;
    case Icon::Question: icon = QMessageBox::Question; break;
    case Icon::Information: icon = QMessageBox::Information; break;
    case Icon::Error: icon = QMessageBox::Critical; break;
    case Icon::None: break;
  }
  QMessageBox dialog(icon, Q(box.caption), Q(box.text), QMessageBox::NoButton, WidgetOf(box.owner));
  if (box.topmost) dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog.setFont(DialogFont());
  struct Choice {
    QMessageBox::StandardButton button;
    const char* text;
    Answer answer;
  };
  // chosen: the buttons carry Japanese texts, as the desktop's own boxes would.
  std::vector<Choice> choices;
  switch (box.buttons) {
    case Buttons::Ok: choices = {{QMessageBox::Ok, "OK", Answer::Ok}}; break;
    case Buttons::OkCancel:
      choices = {{QMessageBox::Ok, "OK", Answer::Ok}, {QMessageBox::Cancel, "キャンセル", Answer::Cancel}};
      break;
    case Buttons::YesNo:
      choices = {{QMessageBox::Yes, "はい(&Y)", Answer::Yes}, {QMessageBox::No, "いいえ(&N)", Answer::No}};
      break;
  }
  std::vector<std::pair<QAbstractButton*, Answer>> buttons;
  for (const Choice& c : choices) {
    QAbstractButton* b = dialog.addButton(c.button);
    // Replaces the standard caption that addButton gave, while the button keeps its standard role.
    b->setText(QString::fromUtf8(c.text));
    buttons.emplace_back(b, c.answer);
    // Esc and the close box of the message box press this button, so they give the same answer as
    // DismissalAnswer.
    if (c.answer == DismissalAnswer(box.buttons)) dialog.setEscapeButton(b);
  }
  // The first choice, OK or Yes, is what Enter gives. The cast holds because QMessageBox creates
  // its standard buttons as push buttons.
  dialog.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
  dialog.exec();
  for (const auto& [button, answer] : buttons) {
    if (dialog.clickedButton() == button) return answer;
  }
  // Reached when the box ended without any of its buttons being clicked.
  return DismissalAnswer(box.buttons);
}

std::optional<std::string> QtUi::DoShowFileDialog(const FileDialog& request) {
  QFileDialog dialog(WidgetOf(request.owner), Q(request.title));
  bool open = request.mode == FileDialog::Mode::Open;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // chosen: the open dialog takes names of files that do not exist; the caller
  // checks and says so in its own words.
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const FileFilter& f : request.filters) filters << NameFilter(f);
  dialog.setNameFilters(filters);
  // Qt appends this to a chosen name that has no suffix of its own.
  dialog.setDefaultSuffix(Q(request.defaultExtension));
  // Cancelling and an empty selection both come back as no value, so a returned string is a real
  // choice. AnyFile permits a single name, hence the first entry.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return U(dialog.selectedFiles().front());
}

// Qt stacks override cursors, so repeated calls with on push just one. Switching off empties the
// whole stack, including cursors that were set elsewhere.
void QtUi::DoSetWaitCursor(bool on) {
  if (on) {
    if (!waitCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
  } else {
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
}

bool QtUi::DoStartBrowser(const std::string& url) { return platform::StartBrowser(url); }

}  // namespace ui

#ifdef VX_LSAN_SUPPRESSIONS
// Read by LeakSanitizer at start-up; LSAN_OPTIONS still takes precedence.
extern "C" const char* __lsan_default_options() { return "suppressions=" VX_LSAN_SUPPRESSIONS; }
#endif
