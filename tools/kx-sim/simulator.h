#pragma once
// The KX machine simulator: one or more machines, each listening on a
// loopback address of its own (all on one port by default). Each answers the
// device text protocol (identity and network queries, parameter reads and
// writes per output and channel, playback and programme commands, EDID copy,
// address change) and bank and AUX uploads with their load packets, keeps
// what each bank received and writes a transcript.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/kx_protocol.h"
#include "tools/kx-image/kx_image.h"
#include "tools/kx-sim/device.h"

namespace kxsim {

// Fault switches of one machine. Packet numbers count the load packets of one
// connection from 1. A request PREFIX is compared with the request text
// after its "#" ("MODEL?", "Y 1,150", "NET-"); "*" matches every request.
struct Faults {
  // Upload side.
  // No reply to: "stop" (#Y 0,150,0), "start" (#Y 0,150,1), "probe" (# ),
  // "ack" (#LDIM/#LDAUX), "final" (the final acknowledgement).
  std::vector<std::string> silentAt;
  int silentAfterPacket = 0;          // no reply to this packet and all later ones
  int closeAfterPacket = 0;           // close the connection after this packet
  bool ackError = false;              // "ERROR" in the upload acknowledgement
  bool finalError = false;            // "ERROR" in the final acknowledgement
  int replyDelayMs = 0;               // every reply waits this long
  int ackDelayMs = 0;                 // the upload acknowledgement waits this long
  bool splitBytes = false;            // replies go out one byte per write
  bool joined = false;                // the last packet's reply and the final ack in one write
  bool packetReplyAckPrefix = false;  // per-packet replies begin like the ack
  int chatterMs = 0;                  // with a silent ack, "~01@BUSY" every chatterMs while it is held back
  std::string abortFile;              // created after packet abortAfterPacket
  int abortAfterPacket = 0;

  // Device side.
  std::vector<std::string> noReply;                    // request prefixes answered with nothing
  std::vector<std::pair<std::string, int>> lateReply;  // prefix, extra wait in ms
  std::vector<std::string> refuse;                     // answered "~01@ERR 003 <request>"
  std::vector<std::string> refuseEcho;                 // answered with the normal reply + ",ERR 003"
  bool splitReply = false;                             // each reply in two writes, splitPauseMs apart
  int splitPauseMs = 30;
  // With splitReply: the first write ends right after the first of these
  // texts the reply holds ("~01@Y 1,150," cuts between the echo and the
  // value); a reply that holds none is cut in its middle.
  std::vector<std::string> splitAfter;
  bool pairReplies = false;                        // a reply waits for the next one; both go in one write
  std::string replyPrefix = kxproto::kReplyStart;  // a wrong prefix for every reply
  bool wrongCase = false;                          // the reply after the prefix in small letters
  bool lfOnly = false;                             // replies end with LF only
  std::string greeting;                            // a line sent on every connect
  bool deaf = false;                               // accepts and never answers
  int closeAfterRequests = 0;                      // closes the connection on this request (no reply)
  std::string muteFile;                            // while this file exists nothing is answered
};

// One simulated machine: where it listens, what it is, how it misbehaves.
struct MachineOptions {
  std::string address = "127.0.0.1";
  int port = -1;  // -1: the simulator's port (Options::port, or the first machine's)
  MachineProfile profile;
  Faults faults;
};

// One request as it arrived.
struct Request {
  std::string machine;  // the machine's id (its first address)
  int connection = 0;   // counted from 1 over the whole simulator
  std::string raw;      // every byte from "#" to the end of its line end (CR, LF, NUL)
  std::string text;     // without the line end
};

struct Options {
  // A single machine (used when `machines` is empty).
  std::string host = "127.0.0.1";
  int port = 0;  // 0: chosen by the system (the first machine's port for the rest)
  Faults faults;
  // Several machines; each keeps its own banks, state and faults.
  std::vector<MachineOptions> machines;
  std::string transcriptPath;  // empty: kept in memory only
  std::string storeDir;        // empty: banks kept in memory only; several machines: a folder per machine id
};

class Simulator {
 public:
  explicit Simulator(Options options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Listens and serves in threads of its own. False when an address cannot be
  // used (only 127.0.0.0/8 is accepted) or is taken.
  bool start();
  void stop();
  // The first machine's port.
  int port() const;
  int port(const std::string& machine) const;

  // Machine ids (their first addresses), in the order given.
  std::vector<std::string> machines() const;
  // Where the machine listens now (it moves with "#NET-IP").
  std::string address(const std::string& machine) const;

  // Every event in order: CONNECT, REQ, PKT, DATA, CLOSE ... lines; with
  // several machines each line begins with the machine id and a blank.
  std::vector<std::string> transcript() const;
  // The lines of one machine, without its id.
  std::vector<std::string> transcript(const std::string& machine) const;
  // Every request with its raw bytes (all machines, or one).
  std::vector<Request> requests() const;
  std::vector<Request> requests(const std::string& machine) const;

  // Completed uploads by target ("bank0.ch3", "aux3"): the reassembled data;
  // of the first machine, or of the one named.
  std::map<std::string, std::string> banks() const;
  std::map<std::string, std::string> banks(const std::string& machine) const;
  // The frames of the bank image the machine holds in bank 0 of the channel
  // (tools/kx-image/kx_image.h); false with a reason when there is none or
  // the bytes are not one.
  bool bank_image(const std::string& machine, int channel, std::vector<kximage::Frame>& frames,
                  std::string& error) const;
  // Connections accepted, by all machines or by one.
  int connections() const { return connections_; }
  // Connections ended (by the client or by the simulator), of all machines.
  int closes() const { return closes_; }
  int connections(const std::string& machine) const;

  // A parameter's present value on a machine (see Device::param).
  long param(const std::string& machine, int number, int index = 0) const;
  // Replaces a machine's faults while it runs (the next request sees them).
  void set_faults(const std::string& machine, const Faults& faults);

  static std::string TargetName(bool aux, int number, int channel);

 private:
  struct Machine;
  struct Session;
  Machine* find(const std::string& id) const;
  void record(Machine& m, const std::string& line);
  void record_request(Machine& m, const Request& r);

  Options options_;
  std::vector<std::unique_ptr<Machine>> machines_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> closes_{0};
  mutable std::mutex mutex_;  // transcript and requests
  // A deque: a long upload adds a line per packet, and growing never moves
  // what is there while the other machines wait for the lock.
  std::deque<std::pair<std::string, std::string>> transcript_;  // machine id, line
  std::vector<Request> requests_;
};

}  // namespace kxsim
