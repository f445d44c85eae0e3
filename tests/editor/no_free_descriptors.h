#pragma once
// Leaves the process no file descriptor to open while it lives: the soft
// limit goes down to the lowest free descriptor and comes back at Release or
// at the end of the scope. Every open, accept or socket call fails meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
    const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest < 0) return;
    close(lowest);
    rlimit none = saved_;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    held_ = setrlimit(RLIMIT_NOFILE, &none) == 0;
    EXPECT_TRUE(held_) << "the descriptor limit could not be lowered";
  }
  ~NoFreeDescriptors() { Release(); }
  NoFreeDescriptors(const NoFreeDescriptors&) = delete;
  NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

  void Release() {
    if (held_) {
      EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &saved_), 0);
    }
    held_ = false;
  }
  bool Held() const { return held_; }

 private:
  rlimit saved_{};
  bool held_ = false;
};
