#include "tools/kx-sim/simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace kxsim {

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

bool sendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

std::vector<long> numbers(const std::string& text) {
  std::vector<long> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::strtol(item.c_str(), nullptr, 10));
  return out;
}

}  // namespace

std::string Simulator::TargetName(bool aux, int number, int channel) {
  return aux ? "aux" + std::to_string(number)
             : "bank" + std::to_string(number) + ".ch" + std::to_string(channel);
}

// One connection: text requests, then the binary load packets of an upload.
struct Simulator::Session {
  Session(Simulator& owner, int socket) : sim(owner), fd(socket) {}
  Simulator& sim;
  int fd;
  std::string in;
  bool binary = false;
  // Upload in progress.
  bool aux = false;
  std::string target;
  std::string prefix;  // "~01@LDIM" or "~01@LDAUX"
  long size = 0;
  std::string data;
  int expectedSeq = 1;
  long firstLength = -1;
  int packets = 0;  // packets of this connection
  bool closed = false;
  std::string held;  // a reply waiting to be joined with the next

  bool silent(const char* step) const {
    const auto& s = sim.options_.faults.silentAt;
    return std::find(s.begin(), s.end(), step) != s.end();
  }

  void reply(const std::string& line, int extraDelayMs = 0, bool hold = false) {
    const Faults& f = sim.options_.faults;
    const int delay = f.replyDelayMs + extraDelayMs;
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::string bytes = held + line + "\r\n";
    held.clear();
    if (hold) {
      held = bytes;
      return;
    }
    if (f.splitBytes) {
      for (char c : bytes) {
        if (!sendAll(fd, std::string(1, c))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } else {
      sendAll(fd, bytes);
    }
  }

  void finishUpload(bool complete) {
    std::ostringstream line;
    line << "DATA " << target << ' ' << size << (complete ? " complete" : " incomplete ")
         << (complete ? "" : std::to_string(data.size()));
    sim.record(line.str());
    if (complete) {
      std::lock_guard<std::mutex> lock(sim.mutex_);
      sim.banks_[target] = data;
      if (!sim.options_.storeDir.empty()) {
        std::ofstream out(sim.options_.storeDir + "/" + target + ".bin", std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
      }
    }
    binary = false;
    data.clear();
  }

  void request(const std::string& text, bool nul) {
    sim.record("REQ " + text + (nul ? " nul=1" : " nul=0"));
    if (text.empty() || text[0] != '#') {
      reply("~01@ERR");
      return;
    }
    const size_t blank = text.find(' ');
    const std::string word = text.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    const std::string args = blank == std::string::npos ? "" : text.substr(blank + 1);
    if (word.empty()) {
      if (!silent("probe")) reply("~01@OK");
    } else if (word == "Y") {
      const auto v = numbers(args);
      if (v.size() >= 3 && v[1] == 150 && v[2] == 0 && silent("stop")) return;
      if (v.size() >= 3 && v[1] == 150 && v[2] == 1 && silent("start")) return;
      reply("~01@Y " + args);
    } else if (word == "LDIM" || word == "LDAUX") {
      const auto v = numbers(args);
      aux = word == "LDAUX";
      prefix = "~01@" + word;
      if (v.size() < 2 || v[0] <= 0) {
        reply(prefix + " ERROR");
        return;
      }
      size = v[0];
      target = TargetName(aux, static_cast<int>(v[1]), !aux && v.size() > 2 ? static_cast<int>(v[2]) : 0);
      if (silent("ack")) return;
      if (sim.options_.faults.ackError) {
        reply(prefix + " ERROR " + args, sim.options_.faults.ackDelayMs);
        return;
      }
      binary = true;
      data.clear();
      expectedSeq = 1;
      firstLength = -1;
      reply(prefix + " " + args, sim.options_.faults.ackDelayMs);
    } else {
      reply("~01@ERR " + word);
    }
  }

  // Takes what the buffer holds; false when more bytes are needed.
  bool step(bool idle) {
    if (binary) {
      if (!in.empty() && in[0] == '#' && ((static_cast<unsigned char>(in[0]) << 8) |
                                          (in.size() > 1 ? static_cast<unsigned char>(in[1]) : 0)) !=
                                             expectedSeq) {
        finishUpload(false);
        return true;
      }
      if (in.size() < 4) return false;
      const int seq = (static_cast<unsigned char>(in[0]) << 8) | static_cast<unsigned char>(in[1]);
      const long lengthField = (static_cast<unsigned char>(in[2]) << 8) | static_cast<unsigned char>(in[3]);
      const long n = lengthField - 2;
      if (n <= 0) {
        sim.record("BAD packet length " + std::to_string(lengthField));
        in.clear();
        finishUpload(false);
        return true;
      }
      if (static_cast<long>(in.size()) < 4 + n + 2) return false;
      const bool trailerOk = in[4 + n] == 0 && in[5 + n] == 0;
      const long remaining = size - static_cast<long>(data.size());
      std::ostringstream line;
      line << "PKT " << seq << ' ' << lengthField << ' ' << n << (trailerOk ? " ok" : " bad-trailer");
      if (seq != expectedSeq) line << " bad-seq(" << expectedSeq << ")";
      if (n > remaining) line << " too-long";
      if (firstLength < 0) firstLength = n;
      else if (n != firstLength && n != remaining) line << " bad-length";
      sim.record(line.str());
      data.append(in, 4, static_cast<size_t>(std::min(n, remaining)));
      in.erase(0, static_cast<size_t>(4 + n + 2));
      expectedSeq = (expectedSeq + 1) % 65536;
      ++packets;
      const Faults& f = sim.options_.faults;
      if (!f.abortFile.empty() && packets == f.abortAfterPacket) {
        std::ofstream(f.abortFile) << "abort\r\n";
        sim.record("ABORT-FILE " + f.abortFile);
      }
      if (f.closeAfterPacket > 0 && packets == f.closeAfterPacket) {
        sim.record("CLOSE simulator");
        closed = true;
        return true;
      }
      const bool done = static_cast<long>(data.size()) >= size;
      if (f.silentAfterPacket == 0 || packets < f.silentAfterPacket) {
        const std::string word = f.packetReplyAckPrefix ? prefix + " PKT " : "~01@PKT ";
        reply(word + std::to_string(seq), 0, done && f.joined);
      }
      if (done) {
        finishUpload(true);
        if (!silent("final")) reply(prefix + (f.finalError ? " ERROR END" : " END"));
        held.clear();
      }
      return true;
    }
    // Text: a request ends at CR; its LF and one NUL follow.
    while (!in.empty() && (in[0] == '\n' || in[0] == '\0')) in.erase(0, 1);
    const size_t cr = in.find('\r');
    if (cr == std::string::npos) {
      if (in.size() > 65536) in.clear();
      return false;
    }
    size_t end = cr + 1;
    if (end >= in.size() && !idle) return false;
    if (end < in.size() && in[end] == '\n') ++end;
    if (end >= in.size() && !idle) return false;
    bool nul = false;
    if (end < in.size() && in[end] == '\0') {
      nul = true;
      ++end;
    }
    const std::string text = in.substr(0, cr);
    in.erase(0, end);
    request(text, nul);
    return true;
  }
};

Simulator::Simulator(Options options) : options_(std::move(options)) {}

Simulator::~Simulator() { stop(); }

bool Simulator::start() {
  in_addr address{};
  if (::inet_pton(AF_INET, options_.host.c_str(), &address) != 1) return false;
  if ((ntohl(address.s_addr) >> 24) != 127) return false;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr = address;
  local.sin_port = htons(static_cast<uint16_t>(options_.port));
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(listener_, 4) != 0) {
    ::close(listener_);
    listener_ = -1;
    return false;
  }
  socklen_t length = sizeof local;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length);
  port_ = ntohs(local.sin_port);
  if (!options_.transcriptPath.empty()) std::ofstream(options_.transcriptPath, std::ios::trunc);
  thread_ = std::thread([this] { serve(); });
  return true;
}

void Simulator::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void Simulator::record(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  transcript_.push_back(line);
  if (!options_.transcriptPath.empty()) {
    std::ofstream out(options_.transcriptPath, std::ios::app);
    out << line << '\n';
  }
}

std::vector<std::string> Simulator::transcript() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return transcript_;
}

std::map<std::string, std::string> Simulator::banks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return banks_;
}

void Simulator::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ++connections_;
    record("CONNECT");
    handle(fd);
    ::close(fd);
  }
}

void Simulator::handle(int fd) {
  Session s(*this, fd);
  char buffer[65536];
  auto lastData = Clock::now();
  while (!stopping_ && !s.closed) {
    const bool idle = msSince(lastData) > 100;
    while (!s.closed && s.step(idle)) {
    }
    if (s.closed) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      while (s.step(true)) {
      }
      if (s.binary) s.finishUpload(false);
      record("CLOSE client");
      return;
    }
    s.in.append(buffer, static_cast<size_t>(n));
    lastData = Clock::now();
  }
  if (s.binary) s.finishUpload(false);
}

}  // namespace kxsim
