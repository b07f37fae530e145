// The one thread that touches the window's data-access objects: a run, and between runs the grids'
// reads, edits, deletions and insertions. Tasks run one at a time, in the order they were posted,
// so the window thread never waits for the database and a slow server never freezes the window.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class DataThread {
 public:
  DataThread();
  // Skips the skippable tasks that have not started, runs the others and joins the thread.
  ~DataThread();
  DataThread(const DataThread&) = delete;
  DataThread& operator=(const DataThread&) = delete;

  // Whether a task may be left out at shut-down: reads may, changes the operator made may not.
  enum class Kind { kChange, kSkippable };

  // `task` must not throw.
  void Post(std::function<void()> task, Kind kind = Kind::kChange);

  // Runs `work` on this thread, then `done(result, error)` on the thread of `receiver` (the window
  // thread); `error` is set, and `result` default-constructed, when `work` threw. `receiver` must
  // outlive this object, which its owner ensures by destroying this first.
  template <typename Work, typename Done>
  void Ask(QObject* receiver, Work work, Done done, Kind kind = Kind::kChange) {
    using Result = decltype(work());
    Post(
        [receiver, work = std::move(work), done = std::move(done)]() mutable {
          auto result = std::make_shared<Result>();
          std::exception_ptr error;
          try {
            *result = work();
          } catch (...) {
            error = std::current_exception();
          }
          QMetaObject::invokeMethod(
              receiver,
              [done = std::move(done), result, error] { done(std::move(*result), error); },
              Qt::QueuedConnection);
        },
        kind);
  }

 private:
  struct Task {
    std::function<void()> work;
    Kind kind;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable posted_;
  // Guarded by mutex_:
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};
