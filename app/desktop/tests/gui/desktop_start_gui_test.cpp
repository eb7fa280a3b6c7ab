// The program started as a user starts it, as a process of its own on the test's display: every
// start shows its main window and ends when the window is closed, and a start that cannot show
// one says why and ends with a status that is not 0. The hundreds of starts on a loaded machine
// are desktop_start_bench's.
#include <gtest/gtest.h>

// After the test framework: the X headers' macros (None, Bool) are names in its own.
#include "DesktopStarts.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Listen(const std::string& abstractName) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path + 1, abstractName.data(), abstractName.size());
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int Connect(const std::string& abstractName) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path + 1, abstractName.data(), abstractName.size());
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), size) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A display that is the test's X server behind a door: the first |drops| connections are
// closed as soon as they are made, as a server that resets closes them, the others are passed
// through.
class DroppingDisplay {
 public:
  explicit DroppingDisplay(int drops) : drops_(drops) {
    const char* real = std::getenv("DISPLAY");
    real_ = "/tmp/.X11-unix/X" + std::string(real && *real == ':' ? real + 1 : "0");
    for (int n = 200 + ::getpid() % 5000; n < 60000 && listener_ < 0; n += 7) {
      listener_ = Listen("/tmp/.X11-unix/X" + std::to_string(n));
      if (listener_ >= 0) number_ = n;
    }
    if (listener_ >= 0 && ::pipe(stop_) != 0) {
      ::close(listener_);
      listener_ = -1;
    }
    if (listener_ >= 0) accepter_ = std::thread([this] { Accept(); });
  }
  ~DroppingDisplay() {
    if (listener_ < 0) return;
    char c = 0;
    (void)::write(stop_[1], &c, 1);
    accepter_.join();
    for (std::thread& t : pumps_) t.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  bool listening() const { return listener_ >= 0; }
  std::string name() const { return ":" + std::to_string(number_); }
  int dropped() const { return dropped_; }

 private:
  void Accept() {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      ::poll(fds, 2, -1);
      if (fds[1].revents) return;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (dropped_ < drops_) {
        ++dropped_;
        ::close(client);
        continue;
      }
      const int server = Connect(real_);
      if (server < 0) {
        ::close(client);
        continue;
      }
      pumps_.emplace_back([this, client, server] { Pump(client, server); });
    }
  }
  void Pump(int a, int b) {
    char buffer[65536];
    for (bool open = true; open;) {
      pollfd fds[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      ::poll(fds, 3, -1);
      if (fds[2].revents) break;
      for (int k = 0; k < 2 && open; ++k) {
        if (!fds[k].revents) continue;
        const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
        open = n > 0 && ::send(fds[1 - k].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
      }
    }
    ::close(a);
    ::close(b);
  }
  const int drops_;
  std::atomic<int> dropped_{0};
  int listener_ = -1, number_ = 0;
  int stop_[2] = {-1, -1};
  std::string real_;
  std::thread accepter_;
  std::vector<std::thread> pumps_;
};

class DesktopStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own connection, held to the end: a server whose last client goes resets, and
    // the watcher's next connection would meet the reset (the case the program itself must bear).
    static Display* const held = XOpenDisplay(nullptr);
    ASSERT_NE(held, nullptr);
    const char* tmp = std::getenv("TEST_TMPDIR");
    home = fs::path(tmp && *tmp ? tmp : "/tmp") / ("desktop_start_" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    environment = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                   "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_RUNTIME_DIR=" + (home / "run").string()};
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(home, ignored);
  }
  const std::string program = std::string(LUMORA_BIN_DIR) + "/pylex";
  fs::path home;
  std::vector<std::string> environment;
};

// The first start sets up the user's own files, the next ones find them.
TEST_F(DesktopStart, EveryStartShowsItsWindowAndEndsWhenItCloses) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("start " + std::to_string(i + 1));
    const desktopstart::Outcome o = desktopstart::StartAndClose(program, environment, home / "errors.txt");
    EXPECT_TRUE(o.shown) << "status " << o.status << ": " << o.errors;
    EXPECT_FALSE(o.hung) << o.errors;
    EXPECT_EQ(o.status, 0) << o.errors;
  }
}

// A server that closes the first connections, as one that resets after its last client closes
// them: the start reaches it all the same and shows its window.
TEST_F(DesktopStart, AStartReachesADisplayThatClosesItsFirstConnections) {
  DroppingDisplay door(2);
  ASSERT_TRUE(door.listening());
  std::vector<std::string> behind = environment;
  behind.push_back("DISPLAY=" + door.name());
  const desktopstart::Outcome o = desktopstart::StartAndClose(program, behind, home / "errors.txt");
  EXPECT_EQ(door.dropped(), 2);
  EXPECT_TRUE(o.shown) << "status " << o.status << ": " << o.errors;
  EXPECT_EQ(o.status, 0) << o.errors;
}

// A display that cannot be reached: no window, a status that is not 0 and the reason.
TEST_F(DesktopStart, AStartThatCannotShowItsWindowSaysWhy) {
  std::vector<std::string> unreachable = environment;
  unreachable.push_back("DISPLAY=:" + std::to_string(30000 + ::getpid() % 20000));
  const desktopstart::Outcome o = desktopstart::StartAndClose(program, unreachable, home / "errors.txt");
  EXPECT_FALSE(o.shown);
  EXPECT_FALSE(o.hung);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.errors.find("无法连接显示 :"), std::string::npos) << o.errors;
}

}  // namespace
