#pragma once
// The QApplication of a test program (offscreen platform, set by CTest), made
// once and kept for the whole run; and helpers that find top-level widgets.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qt_test {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// The first top-level widget of type T that satisfies pred.
template <typename T>
T* FindTopLevel(const std::function<bool(T*)>& pred = [](T*) { return true; }) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<T*>(w); t != nullptr && pred(t)) return t;
  }
  return nullptr;
}

// The icon's picture at a size, to compare pixels; null for a null icon.
inline QImage Picture(const QIcon& icon, int size = 32) {
  return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Runs act on the GUI thread, every 10 ms, until it answers true (the way a
// test plays the user of a modal dialog or box that blocks the test's code).
class Driver {
 public:
  explicit Driver(std::function<bool()> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (act_()) timer_.stop();
    });
    timer_.start(10);
  }
  bool Done() const { return !timer_.isActive(); }

 private:
  std::function<bool()> act_;
  QTimer timer_;
};

}  // namespace qt_test
