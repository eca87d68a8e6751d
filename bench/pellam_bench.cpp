// pellam-bench: uploads the largest bank file Pellam accepts (32 MiB less
// 256 KiB, packet length 1024) into bank 0 of a simulated KX machine on
// 127.0.0.1 with Pellam's loader in this process, while a minimal client of
// its own (a plain POSIX socket that sleeps in poll until a reply line
// arrives and then sends the next packet) uploads the same file again and
// again into a second simulated machine on 127.0.0.2. Both are timed over
// the same interval, Pellam's transfer (from the upload acknowledgement to
// the final acknowledgement): the round's ratio is the bytes Pellam moved in
// it over the bytes the minimal client's replies confirmed in it, so other
// work on the machine slows both sides alike. Beside the speeds stand the
// processor time each client thread used and how many of Pellam's waits
// looked at the socket before sleeping. The last line is "ratio: X"
// (Pellam's throughput / the minimal client's: the median of the rounds,
// with their lowest and highest) and the cores each side used.
// KX_BENCH_ROUNDS sets the number of rounds (default 7).

#include "bench/bench_cpu.h"
#include "bench/bench_rounds.h"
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

#include <algorithm>
#include <atomic>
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
constexpr int kRounds = 7;
// Pellam's simulated machine and the minimal client's.
constexpr char kPellamMachine[] = "127.0.0.1";
constexpr char kMinimalMachine[] = "127.0.0.2";
constexpr uint32_t kMinimalAddress = 0x7F000002;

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
    if (!started && text == pellam::msg(pellam::kMsgLoadingMachine)) {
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

// The minimal client: over one connection, the upload command, then one
// packet per reply line, file after file until it is told to stop. The time
// of every packet's reply is kept.
class MinimalClient {
 public:
  MinimalClient(uint32_t address, int port) : address_(address), port_(port) {}
  ~MinimalClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  MinimalClient(const MinimalClient&) = delete;
  MinimalClient& operator=(const MinimalClient&) = delete;

  // Uploads until `stop` is set; false on failure, with the reason in
  // `error`.
  bool upload_until(const std::vector<std::string>& packets, qint64 size, const std::atomic<bool>& stop,
                    std::string& error) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port_));
    remote.sin_addr.s_addr = htonl(address_);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
      error = "cannot connect";
      return false;
    }
    replies_.reserve(packets.size() * 8);
    while (!stop.load()) {
      if (!upload_once(packets, size, stop, error)) return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
  }

  // The packets whose replies came from `from` to `to`.
  long replies_between(Clock::time_point from, Clock::time_point to) const {
    return std::count_if(replies_.begin(), replies_.end(), [&](Clock::time_point t) { return t >= from && t <= to; });
  }
  // How many packets were answered so far (read from another thread).
  long replies() const { return answered_.load(); }

 private:
  // One file; true when it went through or the client was told to stop.
  bool upload_once(const std::vector<std::string>& packets, qint64 size, const std::atomic<bool>& stop,
                   std::string& error) {
    const std::string command = "#LDIM " + std::to_string(size) + ",0\r\n";
    if (!send_all(command + std::string(1, '\0'))) {
      error = "cannot send the upload command";
      return false;
    }
    std::string line;
    if (!readLine(line) || line.rfind("~01@LDIM", 0) != 0 || line.find("ERROR") != std::string::npos) {
      error = "no upload acknowledgement: " + line;
      return false;
    }
    for (size_t k = 0; k < packets.size(); ++k) {
      if (stop.load()) return true;
      if (!send_all(packets[k])) {
        error = "cannot send packet " + std::to_string(k + 1);
        return false;
      }
      if (!readLine(line)) {
        error = "no reply to packet " + std::to_string(k + 1);
        return false;
      }
      replies_.push_back(Clock::now());
      ++answered_;
    }
    for (;;) {
      if (!readLine(line)) {
        error = "no final acknowledgement";
        return false;
      }
      if (line.rfind("~01@LDIM", 0) == 0) break;
    }
    if (line.find("ERROR") != std::string::npos) {
      error = "final acknowledgement: " + line;
      return false;
    }
    return true;
  }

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

  uint32_t address_;
  int port_;
  int fd_ = -1;
  std::string buffer_;
  std::vector<Clock::time_point> replies_;
  std::atomic<long> answered_{0};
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

bool received_whole(const kxsim::Simulator& sim, const std::string& machine, const QByteArray& data) {
  const auto banks = sim.banks(machine);
  const auto found = banks.find("bank0.ch0");
  return found != banks.end() && found->second.size() == static_cast<size_t>(data.size()) &&
         std::memcmp(found->second.data(), data.constData(), found->second.size()) == 0;
}

// Waits (bounded) until the simulator has seen the client close, so the
// next connection is served.
void wait_closed(const kxsim::Simulator& sim) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (sim.closes() >= sim.connections() || seconds_since(start) > 5) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct PellamRun {
  bool ok = false;
  int error = 0;
  Clock::time_point transferStart{};
  Clock::time_point transferEnd{};
  double transfer = 0;  // from the upload acknowledgement to the final one
  double whole = 0;
  double cpu = 0;  // the whole run's processor time
  int waits = 0;   // the transfer's waits
  int looks = 0;   // of those, the ones that looked at the socket before sleeping
  int missed = 0;  // of those, the ones that found no reply
};

// Pellam's loader, in automatic mode, playback not restarted.
PellamRun run_pellam(const QString& folder, int port) {
  TimingView view;
  pellam::ScriptedBoxes boxes;
  pellam::Loader loader(boxes, &view);
  loader.start_up(QStringLiteral("/x:%1 /i:%2:%3 TCP /a /e /s /p:%4 /f:bench.bin /b:0")
                      .arg(folder)
                      .arg(QString::fromLatin1(kPellamMachine))
                      .arg(port)
                      .arg(kPacketLength));
  const Clock::time_point runStart = Clock::now();
  const double cpuStart = thread_cpu_seconds();
  loader.run();
  PellamRun run;
  run.whole = seconds_since(runStart);
  run.cpu = thread_cpu_seconds() - cpuStart;
  run.error = loader.State().ErrorCode;
  run.waits = loader.State().TransferWaits;
  run.looks = loader.State().ReplyLooks;
  run.missed = loader.State().MissedLooks;
  loader.finish();
  run.ok = run.error == 0 && view.ended;
  run.transferStart = view.transferStart;
  run.transferEnd = view.transferEnd;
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

  kxsim::Options options;
  for (const char* address : {kPellamMachine, kMinimalMachine}) {
    kxsim::MachineOptions m;
    m.address = address;
    options.machines.push_back(m);
  }
  kxsim::Simulator sim(options);
  if (!sim.start()) {
    std::fprintf(stderr, "the simulator does not start\n");
    return 1;
  }

  // Each round: the minimal client uploads while Pellam's loader does, and
  // both are counted over Pellam's transfer.
  const std::vector<std::string> packets = build_packets(data, kPacketLength);
  const int rounds = bench::rounds(kRounds);
  bench::Ratios ratios;
  std::vector<double> pellamSpeeds;
  std::vector<double> minimalSpeeds;
  PellamRun fastest;
  double minimalCpuPerMiB = 0;
  for (int round = 0; round < rounds; ++round) {
    MinimalClient client(kMinimalAddress, sim.port());
    std::atomic<bool> stop{false};
    bool clientOk = false;
    std::string error;
    double clientCpu = 0;
    std::thread minimal([&] {
      const double cpuStart = thread_cpu_seconds();
      clientOk = client.upload_until(packets, kFileSize, stop, error);
      clientCpu = thread_cpu_seconds() - cpuStart;
    });
    // The minimal client is under way before Pellam's transfer begins.
    const Clock::time_point waitStart = Clock::now();
    while (client.replies() < 100 && seconds_since(waitStart) < 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const PellamRun run = run_pellam(folder, sim.port());
    stop = true;
    minimal.join();
    wait_closed(sim);
    if (!run.ok || !received_whole(sim, kPellamMachine, data)) {
      std::fprintf(stderr, "Pellam's upload failed (error code %d)\n", run.error);
      return 1;
    }
    const long answered = client.replies_between(run.transferStart, run.transferEnd);
    if (!clientOk || answered <= 0) {
      std::fprintf(stderr, "the minimal client's upload failed: %s\n", error.c_str());
      return 1;
    }
    const double minimalBytes = static_cast<double>(answered) * kPacketLength;
    const double pellamSpeed = mib_per_second(run.transfer);
    const double minimalSpeed = minimalBytes / (1024.0 * 1024.0) / run.transfer;
    std::printf("round %d: Pellam %.2f MiB/s, minimal client %.2f MiB/s over the same %.3f s, ratio %.2f\n", round + 1,
                pellamSpeed, minimalSpeed, run.transfer, pellamSpeed / minimalSpeed);
    pellamSpeeds.push_back(pellamSpeed);
    minimalSpeeds.push_back(minimalSpeed);
    ratios.add(pellamSpeed / minimalSpeed);
    if (round == 0 || run.transfer < fastest.transfer) {
      fastest = run;
      minimalCpuPerMiB = clientCpu / (static_cast<double>(client.replies()) * kPacketLength / (1024.0 * 1024.0));
    }
  }
  sim.stop();

  std::printf("file: %lld bytes, packet length %d, %zu packets, bank 0\n", static_cast<long long>(kFileSize),
              kPacketLength, packets.size());
  std::printf("Pellam: median %.2f MiB/s; its fastest transfer %.3f s (%.3f s whole run)\n",
              bench::median(pellamSpeeds), fastest.transfer, fastest.whole);
  std::printf(
      "  its thread used %.3f s of processor time in that run; of its %d waits %d looked at the socket before "
      "sleeping, %d of them found no reply\n",
      fastest.cpu, fastest.waits, fastest.looks, fastest.missed);
  std::printf(
      "minimal client: median %.2f MiB/s over the same intervals; its thread used %.3f s of processor time per "
      "MiB in that round\n",
      bench::median(minimalSpeeds), minimalCpuPerMiB);
  // Each side runs one client thread against the simulator's thread.
  std::printf("ratio: %s; each side on 2 of %u cores at the same time: one client thread, one simulated machine)\n",
              ratios.text(2).c_str(), std::thread::hardware_concurrency());
  return 0;
}
