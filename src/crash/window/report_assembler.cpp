#include "crash/window/report_assembler.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace crash {
namespace {

struct Assembler {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::packaged_task<std::string()>> jobs;
  bool started = false;
};

// Never destroyed: the thread waits on it until the process ends.
Assembler& TheAssembler() {
  static auto* assembler = new Assembler;
  return *assembler;
}

void Run(Assembler& assembler) {
  pthread_setname_np(pthread_self(), "bug report");
  while (true) {
    std::unique_lock lock(assembler.mutex);
    assembler.wake.wait(lock, [&] { return !assembler.jobs.empty(); });
    auto job = std::move(assembler.jobs.front());
    assembler.jobs.pop_front();
    lock.unlock();
    job();
  }
}

}  // namespace

void StartReportAssembler() {
  Assembler& assembler = TheAssembler();
  std::lock_guard lock(assembler.mutex);
  if (assembler.started) return;
  std::thread(Run, std::ref(assembler)).detach();
  assembler.started = true;
}

std::future<std::string> AssembleOnThread(std::function<std::string()> job) {
  std::packaged_task<std::string()> task(std::move(job));
  std::future<std::string> result = task.get_future();
  Assembler& assembler = TheAssembler();
  std::unique_lock lock(assembler.mutex);
  if (!assembler.started) {
    lock.unlock();
    task();
    return result;
  }
  assembler.jobs.push_back(std::move(task));
  assembler.wake.notify_one();
  return result;
}

}  // namespace crash
