// pellam-bench: uploads the largest bank file Pellam accepts (32 MiB less
// 256 KiB, packet length 1024) into bank 0 of the KX machine simulator on
// 127.0.0.1, once with Pellam's loader in this process and once with a
// minimal client of its own (a plain POSIX socket that sleeps in poll until
// a reply line arrives and then sends the next packet). Both times span the
// upload acknowledgement to the final acknowledgement; the two take turns for
// three rounds and the fastest run of each counts. Beside the speeds stand
// the processor time each client thread used and how many of Pellam's waits
// looked at the socket before sleeping. The last line is "ratio: X"
// (Pellam's throughput / the minimal client's) and the cores each side used.

#include "bench/bench_cpu.h"
#include "pellam/loader.h"
#include "tools/kx-sim/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kFileSize = pellam::kMaxFileSize;
constexpr int kPacketLength = 1024;
constexpr int kReplyTimeoutMs = 10000;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double thread_cpu_seconds() { return bench::cpu_seconds(RUSAGE_THREAD); }

QByteArray pattern(qint64 size) {
  QByteArray bytes(static_cast<int>(size), '\0');
  for (qint64 i = 0; i < size; ++i) bytes[static_cast<int>(i)] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Marks the span of Pellam's upload: the transfer message follows the upload
// acknowledgement, the end of "running" follows the final acknowledgement.
class TimingView : public pellam::LoaderView {
 public:
  Clock::time_point transferStart{};
  Clock::time_point transferEnd{};
  bool started = false;
  bool ended = false;
  void show_job(const QString& text) override {
    if (!started && text == pellam::Msg(pellam::kMsgLoadingMachine)) {
      started = true;
      transferStart = Clock::now();
    }
  }
  void running_changed(bool running) override {
    if (!running && started && !ended) {
      ended = true;
      transferEnd = Clock::now();
    }
  }
};

// The minimal client: the upload command, then one packet per reply line.
class MinimalClient {
 public:
  explicit MinimalClient(int port) : port_(port) {}
  ~MinimalClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  MinimalClient(const MinimalClient&) = delete;
  MinimalClient& operator=(const MinimalClient&) = delete;

  // The seconds from the upload acknowledgement to the final one; negative
  // on failure, with the reason in `error`.
  double upload(const std::vector<std::string>& packets, qint64 size, std::string& error) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port_));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
      error = "cannot connect";
      return -1;
    }
    const std::string command = "#LDIM " + std::to_string(size) + ",0\r\n";
    if (!send_all(command + std::string(1, '\0'))) {
      error = "cannot send the upload command";
      return -1;
    }
    std::string line;
    if (!readLine(line) || line.rfind("~01@LDIM", 0) != 0 || line.find("ERROR") != std::string::npos) {
      error = "no upload acknowledgement: " + line;
      return -1;
    }
    const Clock::time_point start = Clock::now();
    for (size_t k = 0; k < packets.size(); ++k) {
      if (!send_all(packets[k])) {
        error = "cannot send packet " + std::to_string(k + 1);
        return -1;
      }
      if (!readLine(line)) {
        error = "no reply to packet " + std::to_string(k + 1);
        return -1;
      }
    }
    for (;;) {
      if (!readLine(line)) {
        error = "no final acknowledgement";
        return -1;
      }
      if (line.rfind("~01@LDIM", 0) == 0) break;
    }
    const double seconds = seconds_since(start);
    if (line.find("ERROR") != std::string::npos) {
      error = "final acknowledgement: " + line;
      return -1;
    }
    ::close(fd_);
    fd_ = -1;
    return seconds;
  }

 private:
  bool send_all(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, kReplyTimeoutMs) <= 0) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // One reply line, ended by CR; the LF after it is dropped.
  bool readLine(std::string& line) {
    const Clock::time_point start = Clock::now();
    for (;;) {
      while (!buffer_.empty() && (buffer_[0] == '\n' || buffer_[0] == '\0')) buffer_.erase(0, 1);
      const size_t cr = buffer_.find('\r');
      if (cr != std::string::npos) {
        line = buffer_.substr(0, cr);
        buffer_.erase(0, cr + 1);
        if (!line.empty()) return true;
        continue;
      }
      const int left = kReplyTimeoutMs - static_cast<int>(seconds_since(start) * 1000);
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, left);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  int port_;
  int fd_ = -1;
  std::string buffer_;
};

// The load packets: sequence number and length field (data + 2) high byte
// first, the data, two zero bytes.
std::vector<std::string> build_packets(const QByteArray& data, int length) {
  std::vector<std::string> packets;
  for (qint64 offset = 0; offset < data.size(); offset += length) {
    const int n = static_cast<int>(std::min<qint64>(length, data.size() - offset));
    const int sequence = static_cast<int>(packets.size() + 1) % 65536;
    std::string packet(static_cast<size_t>(n) + 6, '\0');
    packet[0] = static_cast<char>((sequence >> 8) & 0xFF);
    packet[1] = static_cast<char>(sequence & 0xFF);
    packet[2] = static_cast<char>(((n + 2) >> 8) & 0xFF);
    packet[3] = static_cast<char>((n + 2) & 0xFF);
    std::memcpy(&packet[4], data.constData() + offset, static_cast<size_t>(n));
    packets.push_back(std::move(packet));
  }
  return packets;
}

bool received_whole(const kxsim::Simulator& sim, const QByteArray& data) {
  const auto banks = sim.banks();
  const auto found = banks.find("bank0.ch0");
  return found != banks.end() && found->second.size() == static_cast<size_t>(data.size()) &&
         std::memcmp(found->second.data(), data.constData(), found->second.size()) == 0;
}

// Waits (bounded) until the simulator has seen the client close, so the
// next connection is served.
void wait_closed(const kxsim::Simulator& sim) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    int closes = 0;
    for (const std::string& line : sim.transcript()) closes += line.rfind("CLOSE", 0) == 0;
    if (closes >= sim.connections() || seconds_since(start) > 5) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct PellamRun {
  bool ok = false;
  int error = 0;
  double transfer = 0;  // from the upload acknowledgement to the final one
  double whole = 0;
  double cpu = 0;  // the whole run's processor time
  int looks = 0;   // the waits that looked at the socket before sleeping
  int missed = 0;  // of those, the ones that found no reply
};

// Pellam's loader, in automatic mode, playback not restarted.
PellamRun run_pellam(const QString& folder, int port) {
  TimingView view;
  pellam::ScriptedBoxes boxes;
  pellam::Loader loader(boxes, &view);
  loader.start_up(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /a /e /s /p:%3 /f:bench.bin /b:0")
                      .arg(folder)
                      .arg(port)
                      .arg(kPacketLength));
  const Clock::time_point runStart = Clock::now();
  const double cpuStart = thread_cpu_seconds();
  loader.run();
  PellamRun run;
  run.whole = seconds_since(runStart);
  run.cpu = thread_cpu_seconds() - cpuStart;
  run.error = loader.State().ErrorCode;
  run.looks = loader.State().ReplyLooks;
  run.missed = loader.State().MissedLooks;
  loader.finish();
  run.ok = run.error == 0 && view.ended;
  run.transfer = std::chrono::duration<double>(view.transferEnd - view.transferStart).count();
  return run;
}

double mib_per_second(double seconds) { return static_cast<double>(kFileSize) / (1024.0 * 1024.0) / seconds; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  const QByteArray data = pattern(kFileSize);
  {
    QFile f(folder + "bench.bin");
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
      std::fprintf(stderr, "cannot write the bank file\n");
      return 1;
    }
  }

  kxsim::Simulator sim(kxsim::Options{});
  if (!sim.start()) {
    std::fprintf(stderr, "the simulator does not start\n");
    return 1;
  }

  // Pellam's loader and the minimal client take turns, three rounds; the
  // fastest run of each counts (a loaded machine slows single runs).
  const std::vector<std::string> packets = build_packets(data, kPacketLength);
  double pellam = 1e18;
  PellamRun fastest;
  double minimal = 1e18;
  double minimalCpu = 0;
  for (int round = 0; round < kRounds; ++round) {
    const PellamRun run = run_pellam(folder, sim.port());
    wait_closed(sim);
    if (!run.ok || !received_whole(sim, data)) {
      std::fprintf(stderr, "Pellam's upload failed (error code %d)\n", run.error);
      return 1;
    }
    if (run.transfer < pellam) {
      pellam = run.transfer;
      fastest = run;
    }
    std::string error;
    double seconds = -1;
    {
      MinimalClient client(sim.port());
      const double cpuStart = thread_cpu_seconds();
      seconds = client.upload(packets, kFileSize, error);
      if (seconds >= 0 && seconds < minimal) minimalCpu = thread_cpu_seconds() - cpuStart;
    }
    wait_closed(sim);
    if (seconds < 0 || !received_whole(sim, data)) {
      std::fprintf(stderr, "the minimal client's upload failed: %s\n", error.c_str());
      return 1;
    }
    minimal = std::min(minimal, seconds);
  }
  sim.stop();

  std::printf("file: %lld bytes, packet length %d, %zu packets, bank 0\n", static_cast<long long>(kFileSize),
              kPacketLength, packets.size());
  std::printf("Pellam: %.2f MiB/s (%.3f s from acknowledgement to final acknowledgement, %.3f s whole run)\n",
              mib_per_second(pellam), pellam, fastest.whole);
  std::printf("  its thread used %.3f s of processor time in the whole run; %d waits looked at the socket before "
              "sleeping, %d of them found no reply\n",
              fastest.cpu, fastest.looks, fastest.missed);
  std::printf("minimal client: %.2f MiB/s (%.3f s; its thread used %.3f s of processor time)\n",
              mib_per_second(minimal), minimal, minimalCpu);
  // Each side runs one client thread against the simulator's thread.
  std::printf("ratio: %.2f (each side on 2 of %u cores: one client thread, one simulated machine)\n", minimal / pellam,
              std::thread::hardware_concurrency());
  return 0;
}
