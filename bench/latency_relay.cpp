// latency-relay: a TCP relay on loopback that delays every byte by a fixed time in each direction,
// so that a Firebird server on this machine answers as one across a network would. It changes
// nothing of the machine's network settings.
//
// usage: latency-relay --listen PORT --to PORT --delay-us MICROSECONDS
//
// Listens on 127.0.0.1:PORT; each connection it accepts is joined to 127.0.0.1:--to, and what
// either side sends reaches the other --delay-us later (a round trip costs twice that), in order,
// as fast as it comes otherwise. Sleeps wake late on a busy machine: the relay measures by how
// much at its start and wakes that much earlier. Prints "listening" on stdout once it accepts
// connections; runs until SIGINT or SIGTERM.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one socket, on their way to the other.
struct Chunk {
  Clock::time_point due;
  std::vector<char> bytes;  // empty: the sender closed its side
};

// How late a sleep of `delay` wakes up on this machine, as a median: the relay wakes that much
// earlier, so that the bytes leave on time.
Clock::duration SleepLateness(std::chrono::microseconds delay) {
  if (delay.count() == 0) return {};
  std::vector<Clock::duration> lateness;
  for (int i = 0; i < 21; ++i) {
    const Clock::time_point due = Clock::now() + delay;
    std::this_thread::sleep_until(due);
    lateness.push_back(Clock::now() - due);
  }
  std::sort(lateness.begin(), lateness.end());
  return std::min<Clock::duration>(lateness[lateness.size() / 2], delay);
}

// One direction of a connection: a reader takes bytes as they come and stamps them with the time
// they are due; a writer passes them on at that time.
class Direction {
 public:
  Direction(int from, int to, Clock::duration delay) : from_(from), to_(to), delay_(delay) {}

  void Read() {
    std::vector<char> buffer(65536);
    for (;;) {
      const ssize_t got = read(from_, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      Chunk chunk{Clock::now() + delay_, {}};
      if (got > 0) chunk.bytes.assign(buffer.data(), buffer.data() + got);
      {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(chunk));
      }
      ready_.notify_one();
      if (got <= 0) return;
    }
  }

  void Write() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        chunk = std::move(queue_.front());
        queue_.pop_front();
      }
      std::this_thread::sleep_until(chunk.due);
      if (chunk.bytes.empty() || !WriteAll(chunk.bytes)) {
        shutdown(to_, SHUT_WR);
        shutdown(from_, SHUT_RD);  // ends the reader should the other side still be sending
        return;
      }
    }
  }

 private:
  bool WriteAll(const std::vector<char>& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = write(to_, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      done += static_cast<std::size_t>(wrote);
    }
    return true;
  }

  int from_;
  int to_;
  Clock::duration delay_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Chunk> queue_;
};

void NoDelay(int socket) {
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Joins a client to the server until both sides have closed.
void Relay(int client, int server_port, Clock::duration delay) {
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(server_port);
  if (server < 0 ||
      connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::fprintf(stderr, "latency-relay: cannot reach port %d: %s\n", server_port,
                 std::strerror(errno));
    close(client);
    if (server >= 0) close(server);
    return;
  }
  NoDelay(client);
  NoDelay(server);
  Direction upstream(client, server, delay);
  Direction downstream(server, client, delay);
  std::thread threads[] = {
      std::thread(&Direction::Read, &upstream), std::thread(&Direction::Write, &upstream),
      std::thread(&Direction::Read, &downstream), std::thread(&Direction::Write, &downstream)};
  for (std::thread& thread : threads) thread.join();
  close(client);
  close(server);
}

int Usage() {
  std::fprintf(stderr, "usage: latency-relay --listen PORT --to PORT --delay-us MICROSECONDS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int listen_port = 0;
  int server_port = 0;
  long delay_us = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0' || value < 0) return Usage();
    if (option == "--listen" && value < 65536) {
      listen_port = static_cast<int>(value);
    } else if (option == "--to" && value < 65536) {
      server_port = static_cast<int>(value);
    } else if (option == "--delay-us") {
      delay_us = value;
    } else {
      return Usage();
    }
  }
  if (argc % 2 == 0 || listen_port == 0 || server_port == 0 || delay_us < 0) return Usage();

  // Sleeps end within a microsecond of their time instead of the default 50 us slack.
  prctl(PR_SET_TIMERSLACK, 1UL);
  std::signal(SIGPIPE, SIG_IGN);

  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in address = Loopback(listen_port);
  if (listener < 0 ||
      bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0) {
    std::fprintf(stderr, "latency-relay: cannot listen on port %d: %s\n", listen_port,
                 std::strerror(errno));
    return 1;
  }
  const std::chrono::microseconds delay(delay_us);
  const Clock::duration lateness = SleepLateness(delay);
  std::printf("listening\n");
  std::fflush(stdout);
  for (;;) {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "latency-relay: accept failed: %s\n", std::strerror(errno));
      return 1;
    }
    std::thread(Relay, client, server_port, delay - lateness).detach();
  }
}
