#pragma once
// The KX machine simulator: a TCP listener on loopback that answers the
// device text protocol (playback requests, bank and AUX uploads with their
// load packets), keeps what each bank received and writes a transcript.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kxsim {

// Fault switches. Packet numbers count the load packets of one connection
// from 1.
struct Faults {
  // No reply to: "stop" (#Y 0,150,0), "start" (#Y 0,150,1), "probe" (# ),
  // "ack" (#LDIM/#LDAUX), "final" (the final acknowledgement).
  std::vector<std::string> silentAt;
  int silentAfterPacket = 0;   // no reply to this packet and all later ones
  int closeAfterPacket = 0;    // close the connection after this packet
  bool ackError = false;       // "ERROR" in the upload acknowledgement
  bool finalError = false;     // "ERROR" in the final acknowledgement
  int replyDelayMs = 0;        // every reply waits this long
  int ackDelayMs = 0;          // the upload acknowledgement waits this long
  bool splitBytes = false;     // replies go out one byte per write
  bool joined = false;         // the last packet's reply and the final ack in one write
  bool packetReplyAckPrefix = false;  // per-packet replies begin like the ack
  std::string abortFile;       // created after packet abortAfterPacket
  int abortAfterPacket = 0;
};

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;                // 0: chosen by the system
  std::string transcriptPath;  // empty: kept in memory only
  std::string storeDir;        // empty: banks kept in memory only
  Faults faults;
};

class Simulator {
 public:
  explicit Simulator(Options options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Listens and serves in a thread of its own. False when the address cannot
  // be used (only 127.0.0.0/8 is accepted).
  bool start();
  void stop();
  int port() const { return port_; }

  std::vector<std::string> transcript() const;
  // Completed uploads by target ("bank0.ch3", "aux3"): the reassembled data.
  std::map<std::string, std::string> banks() const;
  int connections() const { return connections_; }

  // One reply line per request for playback requests: "~01@Y ...".
  static std::string TargetName(bool aux, int number, int channel);

 private:
  struct Session;
  void serve();
  void handle(int fd);
  void record(const std::string& line);

  Options options_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> transcript_;
  std::map<std::string, std::string> banks_;
};

}  // namespace kxsim
