/*
 * Runs a job under a redrawn progress line, answers its lost-disk question by waiting, and prints
 * its messages. The job works on its own thread while the calling thread draws, and a flag under a
 * mutex tells the drawing loop to stop.
 */
#include "cli/job_runner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

namespace vartena::cli {

void runWithProgress(CliContext& ctx, const std::function<void()>& work, const std::function<std::string()>& line) {
  if (!ctx.progress) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread worker([&] {
    work();
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ended.notify_one();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The line is redrawn twice a second; the end is noticed at once.
    while (!ended.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; })) {
      // line() runs while work is still going on, so it may read only values that are safe to
      // share between threads. The trailing spaces cover the remains of a slightly longer line.
      ctx.err << "\r" << line() << "   " << std::flush;
    }
  }
  // After the join, everything work wrote can be read by the caller without a lock.
  worker.join();
  ctx.err << "\n";
}

bool CliQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  m_ctx.err << "\nvartena-cli: disk " << disk << " lost readiness at LBA " << lba << " (error " << systemCode
            << "); waiting for it to come back\n";
  pause(5000);
  // The count is not reset between losses, so the twelve retries are shared by the whole life of
  // the object; the thirteenth call also pauses, then gives up.
  return ++m_tries <= 12;
}

void printMessage(std::ostream& out, const operations::JobMessage& message) {
  std::string title = message.title;
  while (!title.empty() && title.back() == ' ') title.pop_back();
  out << title << "\n\n";
  std::string text;
  for (const char c : message.text)
    if (c != '\r') text += c;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  out << text << "\n";
}

int refuse(CliContext& ctx, const operations::JobMessage& message) {
  ctx.err << "vartena-cli: " << operations::oneLine(message) << "\n";
  return kExitRefused;
}

}  // namespace vartena::cli
