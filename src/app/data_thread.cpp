#include "app/data_thread.h"

#include <algorithm>

DataThread::DataThread() : thread_([this] { Work(); }) {}

DataThread::~DataThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    std::erase_if(tasks_, [](const Task& task) { return task.kind == Kind::kSkippable; });
  }
  posted_.notify_all();
  thread_.join();
}

void DataThread::Post(std::function<void()> task, Kind kind) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && kind == Kind::kSkippable) return;
    tasks_.push_back({std::move(task), kind});
  }
  posted_.notify_all();
}

void DataThread::Work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, and nothing left to do
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task.work();
  }
}
