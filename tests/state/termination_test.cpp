// The one termination path and the worker pattern: registered files are closed before the end,
// the finished flag is written after the worker's results, and the follow-up command is posted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "state/operation.h"
#include "state/termination.h"

namespace vartena::state {
namespace {

class TerminationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = setTerminationHandler([this](int status) { m_statuses.push_back(status); });
  }
  void TearDown() override { setTerminationHandler(m_previous); }
  std::vector<int> m_statuses;
  TerminationHandler m_previous;
};

TEST_F(TerminationTest, ClosesRegisteredFilesNewestFirstThenEnds) {
  std::vector<int> order;
  auto a = registerOpenFile([&] { order.push_back(1); });
  auto b = registerOpenFile([&] { order.push_back(2); });
  {
    auto released = registerOpenFile([&] { order.push_back(3); });
  }  // its owner closed it at the end of its work: termination must not close it again
  EXPECT_EQ(openFileCount(), 2u);
  endProcess();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  EXPECT_EQ(m_statuses, std::vector<int>{0});
  EXPECT_EQ(openFileCount(), 0u);
  endProcess();  // a second end closes nothing twice
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(TerminationTest, RegisteredStdioFileIsFlushedBeforeTheEnd) {
  std::string path = ::testing::TempDir() + "vartena_termination_test.txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("partial result", file);  // still in the stdio buffer
  auto registration = registerOpenFile(file);
  endProcess();
  registration.release();
  std::FILE* check = std::fopen(path.c_str(), "r");
  ASSERT_NE(check, nullptr);
  char text[32] = {};
  ASSERT_NE(std::fgets(text, sizeof text, check), nullptr);
  EXPECT_STREQ(text, "partial result");
  std::fclose(check);
  std::fclose(file);
  std::remove(path.c_str());
}

TEST_F(TerminationTest, MovedRegistrationKeepsOneEntry) {
  int closed = 0;
  OpenFileRegistration outer;
  {
    auto inner = registerOpenFile([&] { ++closed; });
    outer = std::move(inner);
  }
  EXPECT_EQ(openFileCount(), 1u);
  endProcess();
  EXPECT_EQ(closed, 1);
}

class RecordingPoster final : public CommandPoster {
 public:
  void post(int id) override {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(id);
  }
  std::vector<int> posted() {
    std::lock_guard lock(m_mutex);
    return m_posted;
  }

 private:
  std::mutex m_mutex;
  std::vector<int> m_posted;
};

TEST(WorkerThread, FinishedFlagFollowsTheResultsAndTheCommandFollowsTheFlag) {
  OperationCounters counters;
  counters.done.store(7);
  counters.markFinished();
  counters.reset();  // a new operation starts from zero
  EXPECT_FALSE(counters.finished());
  EXPECT_EQ(counters.done.load(), 0u);

  RecordingPoster poster;
  std::atomic<bool> flagSeenByWorker{true};
  {
    WorkerThread worker;
    worker.start(
        counters,
        [&] {
          for (int i = 0; i < 1000; ++i) counters.done.fetch_add(1, std::memory_order_relaxed);
          counters.position.store(42, std::memory_order_relaxed);
          flagSeenByWorker = counters.finished();
        },
        &poster, 801);
    while (!counters.finished()) std::this_thread::yield();
    EXPECT_EQ(counters.done.load(std::memory_order_relaxed), 1000u);
    EXPECT_EQ(counters.position.load(std::memory_order_relaxed), 42u);
  }  // joined here
  EXPECT_FALSE(flagSeenByWorker);
  EXPECT_EQ(poster.posted(), std::vector<int>{801});
}

TEST(WorkerThread, NoFollowUpWithoutAPosterOrCommand) {
  OperationCounters counters;
  RecordingPoster poster;
  WorkerThread worker;
  worker.start(counters, [] {}, &poster, 0);
  worker.join();
  EXPECT_TRUE(counters.finished());
  EXPECT_TRUE(poster.posted().empty());
  worker.start(counters, [] {});  // a second operation on the same helper
  worker.join();
  EXPECT_FALSE(worker.running());
}

}  // namespace
}  // namespace vartena::state
