// kx-sim: the KX machine simulator as a program of its own.

#include "tools/kx-sim/simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void usage() {
  std::puts(
      "usage: kx-sim [--listen 127.0.0.1:PORT] [--transcript FILE] [--store DIR] [--port-file FILE]\n"
      "  faults: --silent stop|start|probe|ack|final (repeatable) --silent-after-packet K\n"
      "          --close-after-packet K --ack-error --final-error --delay MS --ack-delay MS\n"
      "          --split --join --packet-reply-ack-prefix --abort-file PATH --abort-after-packet K\n"
      "Listens on loopback only (PORT 0: chosen by the system) until SIGTERM or SIGINT.");
}

}  // namespace

int main(int argc, char** argv) {
  kxsim::Options options;
  std::string portFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kx-sim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    auto number = [&]() { return std::atoi(value().c_str()); };
    kxsim::Faults& f = options.faults;
    if (a == "--listen") {
      const std::string v = value();
      const size_t colon = v.rfind(':');
      options.host = v.substr(0, colon);
      options.port = colon == std::string::npos ? 0 : std::atoi(v.c_str() + colon + 1);
    } else if (a == "--transcript") {
      options.transcriptPath = value();
    } else if (a == "--store") {
      options.storeDir = value();
    } else if (a == "--port-file") {
      portFile = value();
    } else if (a == "--silent") {
      f.silentAt.push_back(value());
    } else if (a == "--silent-after-packet") {
      f.silentAfterPacket = number();
    } else if (a == "--close-after-packet") {
      f.closeAfterPacket = number();
    } else if (a == "--ack-error") {
      f.ackError = true;
    } else if (a == "--final-error") {
      f.finalError = true;
    } else if (a == "--delay") {
      f.replyDelayMs = number();
    } else if (a == "--ack-delay") {
      f.ackDelayMs = number();
    } else if (a == "--split") {
      f.splitBytes = true;
    } else if (a == "--join") {
      f.joined = true;
    } else if (a == "--packet-reply-ack-prefix") {
      f.packetReplyAckPrefix = true;
    } else if (a == "--abort-file") {
      f.abortFile = value();
    } else if (a == "--abort-after-packet") {
      f.abortAfterPacket = number();
    } else if (a == "-h" || a == "--help") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "kx-sim: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  kxsim::Simulator simulator(options);
  if (!simulator.start()) {
    std::fprintf(stderr, "kx-sim: cannot listen on %s:%d (loopback addresses only)\n",
                 options.host.c_str(), options.port);
    return 1;
  }
  if (!portFile.empty()) std::ofstream(portFile) << simulator.port() << '\n';
  std::printf("listening %s:%d\n", options.host.c_str(), simulator.port());
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  simulator.stop();
  return 0;
}
