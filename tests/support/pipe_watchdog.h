#pragma once
// For a test of the running program in its own process beside a named pipe the program must
// never wait on: a reader opening the pipe waits for a writer that never comes, and would
// hold the test for good. Once `limit` has passed, the watchdog opens the pipe to write and
// closes it again, every tenth of a second until it goes, which ends any such wait (the
// reader meets the pipe's end): the test then fails on fired() instead of hanging.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace velmorak::test {

class PipeWatchdog {
public:
    PipeWatchdog(std::filesystem::path pipe, std::chrono::seconds limit)
        : thread_([this, pipe = std::move(pipe), limit] {
              std::unique_lock lock(mutex_);
              if (done_changed_.wait_for(lock, limit, [this] { return done_; })) return;
              while (!done_changed_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
                  // Opened without waiting: it opens only while a reader waits on the pipe.
                  const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd < 0) continue;
                  fired_ = true;
                  ::close(fd);
              }
          }) {}
    ~PipeWatchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    // Whether a reader waited on the pipe past the limit.
    bool fired() {
        const std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace velmorak::test
