// The conversion of books off the interface thread: the interface thread goes on while a slow
// conversion runs, the outcome arrives through the posted call, a second conversion waits for
// the first, and a converter that goes away waits for its worker and reports nothing.
#include <pylexui/BookConverter.h>

#include <gtest/gtest.h>

#include "PostQueue.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace pylex;

namespace {

using Queue = pylex::test::PostQueue;

// A conversion that runs until the test lets it finish, reporting the thread it ran on.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  std::thread::id ranOn;
  std::vector<std::string> errors;
  CBookConverter::Convert convert() {
    return [this](const std::vector<BookConversion>&) {
      std::unique_lock<std::mutex> l(m);
      ranOn = std::this_thread::get_id();
      cv.wait(l, [this] { return open; });
      return errors;
    };
  }
  void Open() {
    {
      std::lock_guard<std::mutex> l(m);
      open = true;
    }
    cv.notify_all();
  }
};

const std::vector<BookConversion> kBook{{"/tmp/a.rtf", "/tmp/a.docx"}};

TEST(BookConverter, RunsOffTheInterfaceThreadAndReportsThroughThePoster) {
  Queue q;
  Gate gate;
  gate.errors = {"LibreOffice 转换文档失败"};
  CBookConverter converter(q.poster(), gate.convert());
  std::vector<std::string> reported;
  bool done = false;
  EXPECT_FALSE(converter.Start({}, [](const std::vector<std::string>&) {}));  // nothing to convert
  ASSERT_TRUE(converter.Start(kBook, [&](const std::vector<std::string>& e) {
    reported = e;
    done = true;
  }));
  // The interface thread is free while the conversion runs, and a second one is refused.
  EXPECT_TRUE(converter.IsRunning());
  EXPECT_FALSE(converter.Start(kBook, [](const std::vector<std::string>&) {}));
  EXPECT_EQ(q.Drain(), 0);
  gate.Open();
  converter.Wait();  // the worker has posted its outcome
  EXPECT_NE(gate.ranOn, std::this_thread::get_id());
  EXPECT_FALSE(done);  // only the interface thread reports, when it runs the posted call
  EXPECT_EQ(q.Drain(), 1);
  EXPECT_TRUE(done);
  EXPECT_EQ(reported, gate.errors);
  // Finished, it takes the next conversion.
  Gate next;
  next.Open();
  CBookConverter again(q.poster(), next.convert());
  EXPECT_TRUE(again.Start(kBook, [](const std::vector<std::string>&) {}));
}

TEST(BookConverter, AConverterThatGoesAwayWaitsForItsWorkerAndReportsNothing) {
  Queue q;
  Gate gate;
  bool done = false;
  std::thread opener;
  // The conversion finishes only once the converter is going away.
  std::mutex m;
  std::condition_variable cv;
  bool leaving = false;
  {
    CBookConverter converter(q.poster(), gate.convert());
    ASSERT_TRUE(converter.Start(kBook, [&](const std::vector<std::string>&) { done = true; }));
    opener = std::thread([&] {
      std::unique_lock<std::mutex> l(m);
      cv.wait(l, [&] { return leaving; });
      gate.Open();
    });
    struct Leaving {
      std::mutex& m;
      std::condition_variable& cv;
      bool& leaving;
      ~Leaving() {  // gone just before the converter
        {
          std::lock_guard<std::mutex> l(m);
          leaving = true;
        }
        cv.notify_all();
      }
    } mark{m, cv, leaving};
  }  // waits for the worker: the document is not left half made
  opener.join();
  EXPECT_EQ(q.Drain(), 1);
  EXPECT_FALSE(done);
}

}  // namespace
