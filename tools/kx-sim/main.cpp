// kx-sim: the KX machine simulator as a program of its own.
//
// Options are read through one table (kOptions). Run options apply to the
// whole run; machine options apply to the machine of the last --listen, or,
// before the first --listen, to every machine.

#include "tools/kx-image/kx_image.h"
#include "tools/kx-sim/simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// The scope shows up as "[machine]" in the usage and does not steer the parsing. An option's
// function decides for itself whether it writes to Parse or to the machine handed to it.
enum class Scope { kRun, kMachine };

struct Parse {
  kxsim::Options options;
  kxsim::MachineOptions defaults;  // machine options given before any --listen
  // Tells where machine options go: into defaults while false, into the last entry of
  // options.machines once true. listen sets it together with its push_back, so back() does not
  // meet an empty list.
  bool listened = false;
  std::string portFile;
  std::string decodeFile;
  bool help = false;
};

using Apply = std::function<bool(Parse&, kxsim::MachineOptions&, const std::string& value, std::string& error)>;

// One row per option. When apply returns false it has set error, which parse_arguments prints
// after the option's name, so the text reads on from there, as in "needs PREFIX=MS".
struct OptionRow {
  const char* name;
  const char* value;  // the value's name in the usage; nullptr: the option takes none
  Scope scope;
  const char* help;
  Apply apply;
};

// A whole decimal number of at least `low`.
bool number(const std::string& text, int low, int& out, std::string& error) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // An empty text needs its own test, since strtol then leaves end at the closing zero, as after a
  // full match. The upper limit keeps the cast to int in range, and the clamped result strtol
  // gives for an overlong number fails it too.
  if (text.empty() || *end != '\0' || v < low || v > 100000000) {
    error = "needs a whole number from " + std::to_string(low) + ", not \"" + text + "\"";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Makes the table function for one number among the faults: the lambda keeps the pointer to member
// and applies it to whichever machine the option is meant for. low is the smallest value taken, 1
// for --chatter and --close-after-requests and otherwise 0.
Apply int_to(int kxsim::Faults::*field, int low = 0) {
  return [field, low](Parse&, kxsim::MachineOptions& m, const std::string& v, std::string& error) {
    return number(v, low, m.faults.*field, error);
  };
}

Apply flag(bool kxsim::Faults::*field) {
  return [field](Parse&, kxsim::MachineOptions& m, const std::string&, std::string&) {
    m.faults.*field = true;
    return true;
  };
}

Apply text(std::string kxsim::Faults::*field) {
  return [field](Parse&, kxsim::MachineOptions& m, const std::string& v, std::string&) {
    m.faults.*field = v;
    return true;
  };
}

// Each use adds an entry, where text above replaces the earlier value. A machine made later by
// listen starts with the entries gathered in defaults.
Apply list(std::vector<std::string> kxsim::Faults::*field) {
  return [field](Parse&, kxsim::MachineOptions& m, const std::string& v, std::string&) {
    (m.faults.*field).push_back(v);
    return true;
  };
}

bool listen(Parse& p, kxsim::MachineOptions&, const std::string& v, std::string& error) {
  kxsim::MachineOptions m = p.defaults;
  const size_t colon = v.rfind(':');
  m.address = v.substr(0, colon);
  m.port = -1;
  if (colon != std::string::npos && !number(v.substr(colon + 1), 0, m.port, error)) return false;
  if (!p.listened && m.port >= 0) p.options.port = m.port;  // the port of the machines given without one
  p.listened = true;
  p.options.machines.push_back(m);
  return true;
}

bool late(Parse&, kxsim::MachineOptions& m, const std::string& v, std::string& error) {
  // The last '=' splits, so a prefix may contain one itself: "A=B=500" gives the prefix "A=B" and
  // 500 ms. An empty prefix is refused.
  const size_t eq = v.rfind('=');
  int ms = 0;
  if (eq == std::string::npos || eq == 0) {
    error = "needs PREFIX=MS";
    return false;
  }
  if (!number(v.substr(eq + 1), 0, ms, error)) return false;
  m.faults.lateReply.emplace_back(v.substr(0, eq), ms);
  return true;
}

bool silent_step(Parse&, kxsim::MachineOptions& m, const std::string& v, std::string& error) {
  // The words are checked here so that a misspelt step ends the run with a message instead of
  // being stored unnoticed.
  static const char* const kSteps[] = {"stop", "start", "probe", "ack", "final"};
  for (const char* step : kSteps) {
    if (v == step) {
      m.faults.silentAt.push_back(v);
      return true;
    }
  }
  error = "needs stop, start, probe, ack or final, not \"" + v + "\"";
  return false;
}

bool set_value(Parse&, kxsim::MachineOptions& m, const std::string& v, std::string& error) {
  // The first '=' splits here, unlike in late, so the value may contain more of them. "monitor1="
  // passes an empty value, which means no display at output 1.
  const size_t eq = v.find('=');
  if (eq == std::string::npos || !m.profile.set(v.substr(0, eq), v.substr(eq + 1))) {
    error = "unknown key or unfit value \"" + v + "\"";
    return false;
  }
  return true;
}

// findOption and usage both walk this table, so a new row is enough to make an option known and
// listed, in the order given here. The functions of run options write to Parse and ignore the
// machine they are handed.
const OptionRow kOptions[] = {
    {"--listen", "ADDR[:PORT]", Scope::kRun,
     "a machine on this loopback address (repeatable; PORT 0: chosen by the system; later machines "
     "without a port take the first one's)",
     listen},
    {"--transcript", "FILE", Scope::kRun, "every event and every request's raw bytes",
     [](Parse& p, kxsim::MachineOptions&, const std::string& v, std::string&) {
       p.options.transcriptPath = v;
       return true;
     }},
    {"--store", "DIR", Scope::kRun, "completed uploads as files (a folder per machine when there are several)",
     [](Parse& p, kxsim::MachineOptions&, const std::string& v, std::string&) {
       p.options.storeDir = v;
       return true;
     }},
    {"--port-file", "FILE", Scope::kRun, "the first machine's port",
     [](Parse& p, kxsim::MachineOptions&, const std::string& v, std::string&) {
       p.portFile = v;
       return true;
     }},
    {"--set", "KEY=VALUE", Scope::kMachine,
     "model, version, sn, mac, name, mask, gateway, dhcp, outputs, monitorN (\"\": no display), or a "
     "parameter P or P.INDEX",
     set_value},
    // Upload faults.
    {"--silent", "stop|start|probe|ack|final", Scope::kMachine, "no reply to that step (repeatable)", silent_step},
    {"--silent-after-packet", "K", Scope::kMachine, "no reply to load packet K and later ones",
     int_to(&kxsim::Faults::silentAfterPacket)},
    {"--close-after-packet", "K", Scope::kMachine, "close the connection after load packet K",
     int_to(&kxsim::Faults::closeAfterPacket)},
    {"--ack-error", nullptr, Scope::kMachine, "ERROR in the upload acknowledgement", flag(&kxsim::Faults::ackError)},
    {"--final-error", nullptr, Scope::kMachine, "ERROR in the final acknowledgement", flag(&kxsim::Faults::finalError)},
    {"--delay", "MS", Scope::kMachine, "every reply waits MS", int_to(&kxsim::Faults::replyDelayMs)},
    {"--ack-delay", "MS", Scope::kMachine, "the upload acknowledgement waits MS", int_to(&kxsim::Faults::ackDelayMs)},
    {"--split", nullptr, Scope::kMachine, "replies one byte per write", flag(&kxsim::Faults::splitBytes)},
    {"--join", nullptr, Scope::kMachine, "the last packet's reply and the final ack in one write",
     flag(&kxsim::Faults::joined)},
    {"--packet-reply-ack-prefix", nullptr, Scope::kMachine, "packet replies begin like the ack",
     flag(&kxsim::Faults::packetReplyAckPrefix)},
    {"--chatter", "MS", Scope::kMachine,
     "with --silent ack, a line \"~01@BUSY\" every MS while the acknowledgement is held back",
     int_to(&kxsim::Faults::chatterMs, 1)},
    {"--abort-file", "PATH", Scope::kMachine, "created after packet --abort-after-packet",
     text(&kxsim::Faults::abortFile)},
    {"--abort-after-packet", "K", Scope::kMachine, "see --abort-file", int_to(&kxsim::Faults::abortAfterPacket)},
    // Device faults (PREFIX: the request after its \"#\", \"*\" every request).
    {"--no-reply", "PREFIX", Scope::kMachine, "no reply to these requests (repeatable)", list(&kxsim::Faults::noReply)},
    {"--late", "PREFIX=MS", Scope::kMachine, "the reply to these requests waits MS more (repeatable)", late},
    {"--refuse", "PREFIX", Scope::kMachine, "answer \"~01@ERR 003 <request>\" (repeatable)",
     list(&kxsim::Faults::refuse)},
    {"--refuse-echo", "PREFIX", Scope::kMachine, "the normal reply with \",ERR 003\" added (repeatable)",
     list(&kxsim::Faults::refuseEcho)},
    {"--split-reply", nullptr, Scope::kMachine, "each reply in two writes, 30 ms apart",
     flag(&kxsim::Faults::splitReply)},
    {"--split-after", "TEXT", Scope::kMachine,
     "with --split-reply, the first write ends after TEXT where a reply holds it (repeatable)",
     list(&kxsim::Faults::splitAfter)},
    {"--pair-replies", nullptr, Scope::kMachine, "two replies in one write (a lone one after 1 s)",
     flag(&kxsim::Faults::pairReplies)},
    {"--reply-prefix", "TEXT", Scope::kMachine, "replies begin with TEXT instead of ~01@",
     text(&kxsim::Faults::replyPrefix)},
    {"--wrong-case", nullptr, Scope::kMachine, "replies in small letters after the prefix",
     flag(&kxsim::Faults::wrongCase)},
    {"--lf-only", nullptr, Scope::kMachine, "replies end with LF only", flag(&kxsim::Faults::lfOnly)},
    {"--greeting", "TEXT", Scope::kMachine, "a line sent on every connect", text(&kxsim::Faults::greeting)},
    {"--deaf", nullptr, Scope::kMachine, "accept connections and never answer", flag(&kxsim::Faults::deaf)},
    {"--close-after-requests", "K", Scope::kMachine, "close the connection on its K-th request",
     int_to(&kxsim::Faults::closeAfterRequests, 1)},
    {"--mute-file", "PATH", Scope::kMachine, "answer nothing while PATH exists", text(&kxsim::Faults::muteFile)},
    {"--decode", "FILE", Scope::kRun, "print the frames of a stored bank image and end",
     [](Parse& p, kxsim::MachineOptions&, const std::string& v, std::string&) {
       p.decodeFile = v;
       return true;
     }},
    {"--help", nullptr, Scope::kRun, "this text",
     [](Parse& p, kxsim::MachineOptions&, const std::string&, std::string&) {
       p.help = true;
       return true;
     }},
};

// Names must match in full. -h is a second name for the --help row and is not listed in the usage.
// The result points into the table, which lives as long as the program; it is nullptr for an
// unknown name.
const OptionRow* findOption(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name || (name == "-h" && std::strcmp(row.name, "--help") == 0)) return &row;
  return nullptr;
}

void usage(std::FILE* out) {
  std::fputs("usage: kx-sim [options]   (one machine on 127.0.0.1:0 when no --listen is given)\n", out);
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : std::string());
    if (left.size() < 32) left.resize(32, ' ');
    std::fprintf(out, "%s %s%s\n", left.c_str(), row.scope == Scope::kMachine ? "[machine] " : "", row.help);
  }
  std::fputs(
      "Machine options apply to the machine of the last --listen; given before the first --listen, to every\n"
      "machine. Listens on loopback addresses only, until SIGTERM or SIGINT.\n",
      out);
}

// False (after a message) when the command line cannot be used.
bool parse_arguments(int argc, char** argv, Parse& p) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const OptionRow* row = findOption(name);
    if (!row) {
      std::fprintf(stderr, "kx-sim: unknown option %s\n", name.c_str());
      usage(stderr);
      return false;
    }
    std::string value;
    if (row->value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kx-sim: %s needs a value\n", name.c_str());
        return false;
      }
      // The next argument is taken whatever it looks like, even one that starts with "--". The
      // increment keeps the loop from reading it again as an option.
      value = argv[++i];
    }
    // Chosen anew for each option, since a --listen changes it. It must not be used after apply
    // has run listen, whose push_back may move the machines in memory.
    kxsim::MachineOptions& target = p.listened ? p.options.machines.back() : p.defaults;
    std::string error;
    if (!row->apply(p, target, value, error)) {
      std::fprintf(stderr, "kx-sim: %s %s\n", name.c_str(), error.c_str());
      usage(stderr);
      return false;
    }
  }
  // The folders named must be there: a run that cannot write its results
  // would look like a machine that received nothing.
  std::error_code ignored;
  // The error_code form gives false instead of throwing when the lookup itself fails, so a path
  // that cannot be examined counts as a missing folder.
  if (!p.options.storeDir.empty() && !std::filesystem::is_directory(p.options.storeDir, ignored)) {
    std::fprintf(stderr, "kx-sim: --store: no folder %s\n", p.options.storeDir.c_str());
    return false;
  }
  if (!p.options.transcriptPath.empty()) {
    const std::filesystem::path folder = std::filesystem::path(p.options.transcriptPath).parent_path();
    // A bare file name has an empty parent path and means the current folder, so there is nothing
    // to look up.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
      std::fprintf(stderr, "kx-sim: --transcript: no folder %s\n", folder.string().c_str());
      return false;
    }
  }
  if (!p.listened) {
    p.defaults.port = -1;
    p.options.machines.push_back(p.defaults);
  }
  return true;
}

// One line per frame of the bank image: "frame N WxH rle|raw PIXELS_HASH".
int decode_image(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kx-sim: cannot read %s\n", path.c_str());
    return 1;
  }
  // The extra brackets around the first iterator keep this line from being read as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<kximage::Frame> frames;
  std::string error;
  if (!kximage::decode(bytes, frames, error)) {
    std::fprintf(stderr, "kx-sim: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  for (size_t n = 0; n < frames.size(); ++n) {
    std::printf("frame %zu %dx%d %s %08x\n", n, frames[n].width, frames[n].height, frames[n].rle ? "rle" : "raw",
                kximage::checksum(frames[n]));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Parse parse;
  // The exit code is 2 for a command line that cannot be used, 1 for an image that cannot be read
  // or decoded or a failed start, and otherwise 0. --help takes effect once the whole line has
  // been accepted.
  if (!parse_arguments(argc, argv, parse)) return 2;
  if (parse.help) {
    usage(stdout);
    return 0;
  }
  if (!parse.decodeFile.empty()) return decode_image(parse.decodeFile);

  // The signals are blocked before the simulator starts, because a new thread inherits the mask of
  // the one that creates it and sigwait needs them blocked. One that arrives during the start
  // stays pending and ends the wait at once.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  kxsim::Simulator simulator(parse.options);
  if (!simulator.start()) {
    std::fprintf(stderr, "kx-sim: cannot listen on every address given (loopback addresses only, free ports)\n");
    return 1;
  }
  // Written after a successful start, since with port 0 the system chooses the number. The
  // temporary stream closes at the end of the statement, so the file is written out before the
  // "listening" lines are printed.
  if (!parse.portFile.empty()) std::ofstream(parse.portFile) << simulator.port() << '\n';
  for (const std::string& id : simulator.machines())
    std::printf("listening %s:%d\n", simulator.address(id).c_str(), simulator.port(id));
  // Output to a pipe or file is held in a buffer; without the flush a program waiting for these
  // lines would not see them while sigwait blocks.
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  simulator.stop();
  return 0;
}
