/*
 * Serves simulated machines over loopback TCP: it answers text requests and collects uploads sent
 * as binary packets, with configurable misbehaviour on the way. start() opens the listeners, then
 * runs one accept thread per machine, which gives each accepted connection a Session and a thread.
 * run() fills the Session's buffer, step() cuts it into requests or packets, and request() or
 * packet() answers through reply(). Sessions of one machine share its faults, device and banks
 * under Machine::mutex. The transcript and request list sit under mutex_, which may be taken while
 * a machine's mutex is held, so the reverse order would risk deadlock.
 */
#include "tools/kx-sim/simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/kx_protocol.h"

namespace kxsim {

namespace {

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Loops because send() may take only part of the bytes. MSG_NOSIGNAL turns a write to a vanished
// client into an error return instead of a SIGPIPE that would end the process. False means some
// bytes may already be out.
bool send_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      // Gives up when the socket does not become writable within a second, so a client that stops
      // reading cannot hold the thread here for good.
      if (::poll(&p, 1, 1000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// An item without leading digits counts as 0, an empty text gives an empty list: "4096,0,3" gives
// 4096, 0, 3 and "1,,3" gives 1, 0, 3. Callers check the size before they index.
std::vector<long> numbers(const std::string& text) {
  std::vector<long> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::strtol(item.c_str(), nullptr, 10));
  return out;
}

bool is_loopback(const std::string& host, in_addr& address) {
  return ::inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// A listening socket on a loopback address; -1 when it cannot be had.
int listen_on(const std::string& host, int port, int& bound) {
  in_addr address{};
  if (!is_loopback(host, address) || port < 0 || port > 65535) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // SO_REUSEADDR lets a port be bound again while earlier connections on it are still in
  // TIME_WAIT, as after a quick restart.
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr = address;
  local.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  // With port 0 the system picks the port, so the real one has to be read back from the socket.
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  bound = ntohs(local.sin_port);
  return fd;
}

// rfind(p, 0) can only match at position 0, which makes it a prefix test: "NET-" matches "NET-IP".
// An empty prefix matches everything, as "*" does.
bool matches(const std::vector<std::string>& prefixes, const std::string& text) {
  for (const std::string& p : prefixes)
    if (p == "*" || text.rfind(p, 0) == 0) return true;
  return false;
}

// The request bytes as one readable line: CR, LF, NUL, backslash and other
// control bytes escaped.
std::string escaped(const std::string& raw) {
  std::string out;
  for (const char c : raw) {
    // Through a signed char a byte such as 0xE9 would be negative and print with leading FFs;
    // unsigned it gives "\xE9".
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\0')
      out += "\\0";
    else if (c == '\\')
      out += "\\\\";
    else if (u < 32 || u > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// An empty path counts as absent, so a muteFile that is not set mutes nothing.
bool file_exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// These names are the keys of Machine::banks and the base of the stored file names, so upload()
// and bank_image() must both build them here: "bank0.ch3", or "aux3" with the channel ignored.
std::string Simulator::TargetName(bool aux, int number, int channel) {
  return aux ? "aux" + std::to_string(number) : "bank" + std::to_string(number) + ".ch" + std::to_string(channel);
}

// One machine: its listener, its device state and its uploads.
struct Simulator::Machine {
  Machine(std::string machineId, const MachineOptions& o)
      : id(std::move(machineId)), options(o), faults(o.faults), device(o.profile, o.address) {}
  // Stays the same when the machine moves to another address, so transcript lines and lookups keep
  // working after a move.
  std::string id;
  MachineOptions options;
  std::string storeDir;
  // Set in start() before the threads exist and only read afterwards, which is why sessions read
  // it without the mutex.
  int port = 0;
  mutable std::mutex mutex;  // everything below
  Faults faults;
  Device device;
  std::map<std::string, std::string> banks;
  int listener = -1;
  int nextListener = -1;  // taken over by the accept loop after "#NET-IP"
  int connections = 0;
  std::thread acceptThread;
  std::vector<std::thread> sessions;
};

// One connection: text requests, then the binary load packets of an upload.
struct Simulator::Session {
  // A Session lives on one thread, so its own fields need no lock; only what it reaches through
  // `machine` and `sim` does.
  Session(Simulator& owner, Machine& m, int socket, int id) : sim(owner), machine(m), fd(socket), connection(id) {}
  Simulator& sim;
  Machine& machine;
  int fd;
  int connection;
  Faults faults;  // as they were at the last request
  // Bytes received and not yet consumed: possibly part of a request or packet, possibly several of
  // them.
  std::string in;
  bool binary = false;
  // Upload in progress.
  bool aux = false;
  std::string target;
  std::string prefix;  // "LDIM" or "LDAUX"
  long size = 0;
  std::string data;
  int expectedSeq = 1;
  // Payload length of the upload's first packet, the measure for the later ones; -1 until that
  // packet arrives.
  long firstLength = -1;
  // Not reset by a new upload, so the packet numbers in the faults run on over several uploads on
  // one connection.
  int packets = 0;   // packets of this connection
  int requests = 0;  // text requests of this connection
  bool closed = false;
  std::string held;  // a reply waiting to be sent with the next
  Clock::time_point heldSince;
  bool chattering = false;  // an acknowledgement held back, lines that do not match it go out
  Clock::time_point lastChatter;

  void refresh_faults() {
    std::lock_guard<std::mutex> lock(machine.mutex);
    faults = machine.faults;
  }

  bool silent(const char* step) const {
    return std::find(faults.silentAt.begin(), faults.silentAt.end(), step) != faults.silentAt.end();
  }

  // Waits, but not beyond the simulator's stop.
  void pause(int ms) const {
    // Sleeps in slices of 5 ms so that a long delay does not hold up stop(), which joins this
    // thread.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!sim.stopping_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // splitBytes wins over splitReply when both are set. A one-byte reply cannot be split and goes
  // out whole.
  void write(const std::string& bytes) {
    if (faults.splitBytes) {
      for (char c : bytes) {
        if (!send_all(fd, std::string(1, c))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } else if (faults.splitReply && bytes.size() > 1) {
      const size_t cut = split_point(bytes);
      if (!send_all(fd, bytes.substr(0, cut))) return;
      pause(faults.splitPauseMs);
      send_all(fd, bytes.substr(cut));
    } else {
      send_all(fd, bytes);
    }
  }

  // Where a split reply is cut: after the first splitAfter text it holds,
  // else in its middle.
  size_t split_point(const std::string& bytes) const {
    for (const std::string& t : faults.splitAfter) {
      const size_t at = bytes.find(t);
      // A text that ends exactly at the end of the reply is passed over, since the second write
      // would be empty. With "~01@Y 1,150," and a reply "~01@Y 1,150,7" plus line end, the cut is
      // at 12 and the value goes out second.
      if (!t.empty() && at != std::string::npos && at + t.size() < bytes.size()) return at + t.size();
    }
    return bytes.size() / 2;
  }

  std::string line_end() const { return faults.lfOnly ? "\n" : kxproto::kLineEnd; }

  // Sends "~01@" + body and the line end (the reply faults applied).
  void reply(std::string body, int extraDelayMs = 0, bool hold = false) {
    // The delays add up: replyDelayMs 100 and an extra 50 wait 150 ms.
    const int delay = faults.replyDelayMs + extraDelayMs;
    if (delay > 0) pause(delay);
    if (faults.wrongCase)
      std::transform(body.begin(), body.end(), body.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string bytes = held + faults.replyPrefix + body + line_end();
    held.clear();
    // Equal first and last LF positions mean that the bytes hold a single line, so with
    // pairReplies the first reply is kept and the second goes out together with it. `hold` keeps
    // the reply whatever the count, which lets the last packet's reply wait for the final
    // acknowledgement.
    if (hold || (faults.pairReplies && bytes.find('\n') == bytes.rfind('\n'))) {
      held = bytes;
      heldSince = Clock::now();
      return;
    }
    write(bytes);
  }

  // A held reply goes out alone when no other follows within a second.
  void flush_held() {
    if (held.empty() || ms_since(heldSince) < 1000) return;
    write(held);
    held.clear();
  }

  // Ends the binary mode either way, and leaves `in` alone so that text already received behind
  // the upload is still read. An incomplete upload leaves the bank's earlier contents in place;
  // its line reads like "DATA bank0.ch3 4096 incomplete 1024".
  void finish_upload(bool complete) {
    std::ostringstream line;
    line << "DATA " << target << ' ' << size << (complete ? " complete" : " incomplete ")
         << (complete ? "" : std::to_string(data.size()));
    sim.record(machine, line.str());
    if (complete) {
      std::lock_guard<std::mutex> lock(machine.mutex);
      machine.banks[target] = data;
      if (!machine.storeDir.empty()) {
        std::ofstream out(machine.storeDir + "/" + target + ".bin", std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
      }
    }
    binary = false;
    data.clear();
  }

  // The arguments are size, number and, for a bank, channel: "4096,0,3" announces 4096 bytes for
  // bank0.ch3, and a missing channel counts as 0. Only the path that reaches the normal
  // acknowledgement switches to binary; after an error or a silent acknowledgement the next bytes
  // are still read as text.
  void upload(const std::string& word, const std::string& args) {
    const auto v = numbers(args);
    aux = word == kxproto::kUploadAuxWord;
    prefix = word;
    if (v.size() < 2 || v[0] <= 0) {
      reply(prefix + " " + kxproto::kUploadErrorMark);
      return;
    }
    size = v[0];
    target = TargetName(aux, static_cast<int>(v[1]), !aux && v.size() > 2 ? static_cast<int>(v[2]) : 0);
    if (silent("ack")) {
      chattering = faults.chatterMs > 0;
      lastChatter = Clock::now();
      return;
    }
    if (faults.ackError) {
      reply(prefix + " " + kxproto::kUploadErrorMark + " " + args, faults.ackDelayMs);
      return;
    }
    binary = true;
    data.clear();
    expectedSeq = 1;
    firstLength = -1;
    reply(prefix + " " + args, faults.ackDelayMs);
  }

  // "#NET-IP": a listener at the new address first, so a refusal can still
  // be answered; the accept loop takes it over after the reply.
  bool prepare_move(const std::string& address, int& listener) {
    int bound = 0;
    listener = listen_on(address, machine.port, bound);
    return listener >= 0;
  }

  void request(const std::string& raw, const std::string& text, bool nul) {
    // Any new request ends the BUSY lines of an unacknowledged upload.
    chattering = false;
    sim.record(machine, "REQ " + text + (nul ? " nul=1" : " nul=0"));
    sim.record_request(machine, Request{machine.id, connection, raw, text});
    // The faults are copied here and not during packets, so set_faults() in the middle of an
    // upload takes effect with the next text request.
    refresh_faults();
    ++requests;
    if (faults.closeAfterRequests > 0 && requests >= faults.closeAfterRequests) {
      sim.record(machine, "CLOSE simulator");
      closed = true;
      return;
    }
    const std::string bare = text.empty() ? text : text.substr(1);
    const size_t blank = bare.find(' ');
    // Without a blank the position is npos, and substr then takes the whole text as the word.
    const std::string word = bare.substr(0, blank);
    const std::string args = blank == std::string::npos ? "" : bare.substr(blank + 1);
    if (!text.empty() && text[0] == kxproto::kRequestStart &&
        (word == kxproto::kUploadImageWord || word == kxproto::kUploadAuxWord)) {
      upload(word, args);
      return;
    }
    if (word.empty() && silent("probe")) return;
    if (word == kxproto::kRegisterWord) {
      const auto v = numbers(args);
      const bool playback = v.size() >= 3 && v[0] == kxproto::kRegisterWrite && v[1] == kxproto::kParamPlayback;
      if (playback && v[2] == kxproto::kPlaybackStop && silent("stop")) return;
      if (playback && v[2] == kxproto::kPlaybackPlay && silent("start")) return;
    }
    // Decided before the device is asked, so an ignored or refused request does not reach the
    // device.
    if (faults.deaf || file_exists(faults.muteFile) || matches(faults.noReply, bare)) return;
    if (matches(faults.refuse, bare)) {
      reply(refusal(bare));
      return;
    }
    Device::Answer a;
    {
      std::lock_guard<std::mutex> lock(machine.mutex);
      a = machine.device.answer(text);
    }
    int moveTo = -1;
    // The new listener is opened while a refusal is still possible; when that fails, the device's
    // answer is replaced by an error and the machine stays where it is.
    if (!a.newAddress.empty() && !prepare_move(a.newAddress, moveTo)) {
      a.body = std::string(kxproto::kSetAddressWord) + " " + kxproto::kRefusalMark + " 004 " + a.newAddress;
    }
    if (!a.reply) return;
    // Unlike `refuse`, this comes after the device has handled the request; only the reply carries
    // the error.
    if (matches(faults.refuseEcho, bare)) a.body += ",ERR 003";
    int late = 0;
    // Waits of several matching prefixes add up: "Y" with 100 and "Y 1,150" with 50 delay a "Y
    // 1,150" request by 150 ms.
    for (const auto& l : faults.lateReply)
      if (matches({l.first}, bare)) late += l.second;
    reply(a.body, late);
    if (moveTo >= 0) {
      std::lock_guard<std::mutex> lock(machine.mutex);
      // A second move may come before the accept loop has taken over the first one's listener;
      // that one is closed here so that it does not leak.
      if (machine.nextListener >= 0) ::close(machine.nextListener);
      machine.nextListener = moveTo;
      machine.device.moved(a.newAddress);
      sim.record(machine, "MOVE " + a.newAddress);
    }
  }

  // Takes what the buffer holds; false when more bytes are needed. `idleMs`:
  // how long nothing has arrived.
  bool step(long long idleMs) {
    if (binary) return packet();
    // Text: a request ends at CR; its LF and one NUL follow.
    while (!in.empty() && (in[0] == '\n' || in[0] == '\0')) in.erase(0, 1);
    const size_t cr = in.find('\r');
    if (cr == std::string::npos) {
      // Drops an endless line without a CR, which keeps the buffer from growing without limit.
      if (in.size() > 65536) in.clear();
      return false;
    }
    size_t end = cr + 1;
    // The line end may be CR, CR LF or CR LF NUL, and its parts may arrive in separate reads. The
    // idle time decides when to stop waiting; a late LF or NUL is skipped by the loop above.
    if (end >= in.size() && idleMs < 30) return false;  // an LF may follow
    if (end < in.size() && in[end] == '\n') ++end;
    if (end >= in.size() && in[end - 1] == '\n' && idleMs < 3) return false;  // a NUL may follow
    bool nul = false;
    if (end < in.size() && in[end] == '\0') {
      nul = true;
      ++end;
    }
    const std::string raw = in.substr(0, end);
    const std::string text = in.substr(0, cr);
    in.erase(0, end);
    request(raw, text, nul);
    return true;
  }

  bool packet() {
    // A "#" where a packet should start may be a text request from a client that broke off the
    // upload. The byte is also a valid high byte of a sequence number, so both bytes are compared:
    // "#Y" is 0x2359, or 9049, and counts as a packet only when 9049 is expected. Nothing is
    // consumed, so step() reads the same bytes again as text.
    if (!in.empty() && in[0] == '#' &&
        ((static_cast<unsigned char>(in[0]) << 8) | (in.size() > 1 ? static_cast<unsigned char>(in[1]) : 0)) !=
            expectedSeq) {
      finish_upload(false);
      return true;
    }
    if (in.size() < 4) return false;
    const int seq = (static_cast<unsigned char>(in[0]) << 8) | static_cast<unsigned char>(in[1]);
    const long lengthField = (static_cast<unsigned char>(in[2]) << 8) | static_cast<unsigned char>(in[3]);
    // The length field is 2 more than the payload: 1026 means 1024 data bytes, in a packet of 4 +
    // 1024 + 2 = 1030 bytes.
    const long n = lengthField - 2;
    if (n <= 0) {
      sim.record(machine, "BAD packet length " + std::to_string(lengthField));
      // With an unusable length the start of the next packet cannot be found, so the whole buffer
      // is dropped and the connection returns to text.
      in.clear();
      finish_upload(false);
      return true;
    }
    // Nothing is consumed until the whole packet is here, so the next call can parse it again from
    // its start.
    if (static_cast<long>(in.size()) < 4 + n + 2) return false;
    const bool trailerOk = in[4 + n] == 0 && in[5 + n] == 0;
    const long remaining = size - static_cast<long>(data.size());
    std::ostringstream line;
    line << "PKT " << seq << ' ' << lengthField << ' ' << n << (trailerOk ? " ok" : " bad-trailer");
    // The remarks on sequence, length and trailer go only into the transcript; the packet is still
    // stored and answered.
    if (seq != expectedSeq) line << " bad-seq(" << expectedSeq << ")";
    if (n > remaining) line << " too-long";
    // Packets should be as long as the first, except a last one that holds just the rest: for 2500
    // bytes, 1024, 1024 and 452 pass without a remark.
    if (firstLength < 0)
      firstLength = n;
    else if (n != firstLength && n != remaining)
      line << " bad-length";
    sim.record(machine, line.str());
    // Bytes beyond the announced size are cut off, so `data` does not outgrow `size`.
    data.append(in, 4, static_cast<size_t>(std::min(n, remaining)));
    in.erase(0, static_cast<size_t>(4 + n + 2));
    // Counts packets instead of following the received number, so after a gap the later ones are
    // marked too: 1, 2, 4, 5 gives bad-seq(3) and bad-seq(4). The number has 16 bits, hence 65535
    // is followed by 0.
    expectedSeq = (expectedSeq + 1) % 65536;
    ++packets;
    const Faults& f = faults;
    // The equality makes this happen once per connection. The file is written before the packet's
    // reply, so it can be there when the client reads that reply.
    if (!f.abortFile.empty() && packets == f.abortAfterPacket) {
      std::ofstream(f.abortFile) << "abort\r\n";
      sim.record(machine, "ABORT-FILE " + f.abortFile);
    }
    if (f.closeAfterPacket > 0 && packets == f.closeAfterPacket) {
      sim.record(machine, "CLOSE simulator");
      // The packet gets no reply. The upload is still open, so run() records it as incomplete even
      // if this was its last packet.
      closed = true;
      return true;
    }
    const bool done = static_cast<long>(data.size()) >= size;
    // A value of 3 answers packets 1 and 2 and is silent from packet 3 on.
    if (f.silentAfterPacket == 0 || packets < f.silentAfterPacket) {
      const std::string word = f.packetReplyAckPrefix ? prefix + " PKT " : "PKT ";
      reply(word + std::to_string(seq), 0, done && f.joined);
    }
    if (done) {
      // The bank is stored before the final acknowledgement goes out, so a client that has seen it
      // finds the data in banks().
      finish_upload(true);
      if (!silent("final"))
        reply(prefix + (f.finalError ? std::string(" ") + kxproto::kUploadErrorMark : std::string()) + " " +
              kxproto::kUploadEndWord);
      // Nothing follows the final acknowledgement that it could wait for: what
      // is held goes out now (a lone final acknowledgement included).
      if (!held.empty()) write(held);
      held.clear();
    }
    return true;
  }

  void run() {
    refresh_faults();
    if (!faults.greeting.empty()) send_all(fd, faults.greeting + line_end());
    char buffer[65536];
    auto lastData = Clock::now();
    while (!sim.stopping_ && !closed) {
      // One read can bring several requests or packets; they are handled in turn until step()
      // needs more bytes.
      while (!closed && step(ms_since(lastData))) {
      }
      if (closed) break;
      flush_held();
      if (chattering && ms_since(lastChatter) >= faults.chatterMs) {
        write(faults.replyPrefix + "BUSY" + line_end());
        lastChatter = Clock::now();
      }
      // The short waits let the loop notice a stop, a held reply or a due BUSY line. With bytes
      // left in the buffer it wakes after 2 ms, so that the 3 and 30 ms limits in step() are
      // noticed in time.
      const int idleMs = chattering ? std::min(20, faults.chatterMs) : 20;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, in.empty() ? idleMs : 2) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        // No more bytes can come, so an idle time above both limits in step() is passed, and a
        // last request that ended in a bare CR is still handled.
        while (!closed && step(1000)) {
        }
        if (binary) finish_upload(false);
        sim.record(machine, "CLOSE client");
        return;
      }
      in.append(buffer, static_cast<size_t>(n));
      lastData = Clock::now();
    }
    // Reached on a stop or a close by the simulator. A session ended by stop() writes no CLOSE
    // line and so does not count in closes().
    if (binary) finish_upload(false);
  }
};

Simulator::Simulator(Options options) : options_(std::move(options)) {
  // Guarantees at least one machine, which port() and banks() rely on when they take the front
  // one.
  if (options_.machines.empty()) {
    MachineOptions one;
    one.address = options_.host;
    one.port = options_.port;
    one.faults = options_.faults;
    options_.machines.push_back(one);
  }
  for (const MachineOptions& m : options_.machines) {
    std::string id = m.address;
    for (int n = 2; find(id); ++n) id = m.address + "#" + std::to_string(n);
    machines_.push_back(std::make_unique<Machine>(id, m));
  }
}

Simulator::~Simulator() { stop(); }

Simulator::Machine* Simulator::find(const std::string& id) const {
  for (const auto& m : machines_)
    if (m->id == id) return m.get();
  return nullptr;
}

bool Simulator::start() {
  int shared = options_.port;
  for (auto& m : machines_) {
    const int wanted = m->options.port >= 0 ? m->options.port : shared;
    m->listener = listen_on(m->options.address, wanted, m->port);
    // No thread runs yet, so stop() only has to close the listeners opened so far. It also sets
    // stopping_, which is not cleared again.
    if (m->listener < 0) {
      stop();
      return false;
    }
    if (shared == 0) shared = m->port;  // the rest listen on the first one's port
    if (!options_.storeDir.empty()) {
      m->storeDir = options_.storeDir;
      // Target names repeat between machines, so with several of them separate folders keep one
      // from overwriting another's files.
      if (machines_.size() > 1) {
        m->storeDir += "/" + m->id;
        ::mkdir(m->storeDir.c_str(), 0755);
      }
    }
  }
  // Emptied once, before the threads start, because record() and record_request() only append.
  if (!options_.transcriptPath.empty()) std::ofstream(options_.transcriptPath, std::ios::trunc);
  for (auto& owned : machines_) {
    Machine* m = owned.get();
    m->acceptThread = std::thread([this, m] {
      while (!stopping_) {
        int fd = -1;
        {
          // While the machine runs, only this thread closes its current listener, so the copied fd
          // stays valid through poll() and accept4() after the lock is released.
          std::lock_guard<std::mutex> lock(m->mutex);
          if (m->nextListener >= 0) {
            ::close(m->listener);
            m->listener = m->nextListener;
            m->nextListener = -1;
          }
          fd = m->listener;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Without TCP_NODELAY the system could merge small writes, and the split replies would no
        // longer leave piece by piece.
        const int yes = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const int id = ++connections_;
        {
          std::lock_guard<std::mutex> lock(m->mutex);
          ++m->connections;
        }
        record(*m, "CONNECT");
        std::lock_guard<std::mutex> lock(m->mutex);
        m->sessions.emplace_back([this, m, client, id] {
          Session s(*this, *m, client, id);
          s.run();
          ::close(client);
        });
      }
    });
  }
  return true;
}

void Simulator::stop() {
  stopping_ = true;
  for (auto& m : machines_) {
    // The accept thread ends first, so no session can be added after the list is taken. Only then
    // is it certain that nobody polls the listeners closed below.
    if (m->acceptThread.joinable()) m->acceptThread.join();
    std::vector<std::thread> sessions;
    {
      std::lock_guard<std::mutex> lock(m->mutex);
      // Taken out under the lock but joined without it: the sessions lock the same mutex
      // themselves, and joining while holding it would deadlock.
      sessions.swap(m->sessions);
    }
    for (std::thread& t : sessions) t.join();
    for (int* fd : {&m->listener, &m->nextListener}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
}

int Simulator::port() const { return machines_.front()->port; }

int Simulator::port(const std::string& machine) const {
  // An unknown machine gives 0, which no listening machine has as its port.
  const Machine* m = find(machine);
  return m ? m->port : 0;
}

std::vector<std::string> Simulator::machines() const {
  std::vector<std::string> out;
  for (const auto& m : machines_) out.push_back(m->id);
  return out;
}

std::string Simulator::address(const std::string& machine) const {
  const Machine* m = find(machine);
  if (!m) return std::string();
  std::lock_guard<std::mutex> lock(m->mutex);
  return m->device.address();
}

void Simulator::record(Machine& m, const std::string& line) {
  if (line.rfind("CLOSE", 0) == 0) ++closes_;
  std::lock_guard<std::mutex> lock(mutex_);
  transcript_.emplace_back(m.id, line);
  // The file is opened and closed for each line, so it can be read while the simulator runs; the
  // lock keeps lines of different threads from mixing.
  if (!options_.transcriptPath.empty()) {
    std::ofstream out(options_.transcriptPath, std::ios::app);
    out << (machines_.size() > 1 ? m.id + " " : std::string()) << line << '\n';
  }
}

void Simulator::record_request(Machine& m, const Request& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(r);
  if (!options_.transcriptPath.empty()) {
    std::ofstream out(options_.transcriptPath, std::ios::app);
    // RAW lines go to the file only; transcript() does not return them, and the bytes in memory
    // come from requests().
    out << (machines_.size() > 1 ? m.id + " " : std::string()) << "RAW " << escaped(r.raw) << '\n';
  }
}

std::vector<std::string> Simulator::transcript() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [id, line] : transcript_) out.push_back(machines_.size() > 1 ? id + " " + line : line);
  return out;
}

std::vector<std::string> Simulator::transcript(const std::string& machine) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [id, line] : transcript_)
    if (id == machine) out.push_back(line);
  return out;
}

std::vector<Request> Simulator::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<Request> Simulator::requests(const std::string& machine) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (r.machine == machine) out.push_back(r);
  return out;
}

std::map<std::string, std::string> Simulator::banks() const { return banks(machines_.front()->id); }

std::map<std::string, std::string> Simulator::banks(const std::string& machine) const {
  const Machine* m = find(machine);
  if (!m) return {};
  std::lock_guard<std::mutex> lock(m->mutex);
  return m->banks;
}

bool Simulator::bank_image(const std::string& machine, int channel, std::vector<kximage::Frame>& frames,
                           std::string& error) const {
  // Works on a copy, so decoding does not hold the machine's lock. An unknown machine gives an
  // empty map and so the same error as an empty bank.
  const std::map<std::string, std::string> held = banks(machine);
  const auto it = held.find(TargetName(false, 0, channel));
  if (it == held.end()) {
    error = "bank 0 of channel " + std::to_string(channel) + " holds nothing";
    frames.clear();
    return false;
  }
  return kximage::decode(it->second, frames, error);
}

int Simulator::connections(const std::string& machine) const {
  const Machine* m = find(machine);
  if (!m) return 0;
  std::lock_guard<std::mutex> lock(m->mutex);
  return m->connections;
}

long Simulator::param(const std::string& machine, int number, int index) const {
  const Machine* m = find(machine);
  // 0 for an unknown machine cannot be told from a parameter whose value is 0.
  if (!m) return 0;
  std::lock_guard<std::mutex> lock(m->mutex);
  return m->device.param(number, index);
}

void Simulator::set_faults(const std::string& machine, const Faults& faults) {
  Machine* m = find(machine);
  if (!m) return;
  std::lock_guard<std::mutex> lock(m->mutex);
  m->faults = faults;
}

}  // namespace kxsim
