#include "cli/job_runner.h"

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

namespace vartena::cli {

void runWithProgress(CliContext& ctx, const std::function<void()>& work, const std::function<std::string()>& line) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done.store(true, std::memory_order_release);
  });
  for (int tick = 1; !done.load(std::memory_order_acquire); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ctx.progress && tick % 50 == 0) ctx.err << "\r" << line() << "   " << std::flush;
  }
  worker.join();
  if (ctx.progress) ctx.err << "\n";
}

bool CliQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  m_ctx.err << "\nvartena-cli: disk " << disk << " lost readiness at LBA " << lba << " (error " << systemCode
            << "); waiting for it to come back\n";
  pause(5000);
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
