#pragma once
// A listener on the loopback interface whose queue already holds a connection
// that nobody accepts: a further connection to its port waits for good.

#include <gtest/gtest.h>

#include "transfer/tcp_socket.h"

class FullListener {
 public:
  FullListener() {
    EXPECT_EQ(listener_.Create(), 1);
    EXPECT_EQ(listener_.Listen(0, 0), 1);
    EXPECT_EQ(queued_.Create(), 1);
    EXPECT_EQ(queued_.Connect("127.0.0.1", Port()), 1);
  }
  int Port() const { return listener_.GetLocalPort(); }

 private:
  CTcpSocket listener_;
  CTcpSocket queued_;
};
