// A fake child for the pipeline's tests. It acts by the name it is called
// by (argv[0] without folder and ".exe"):
//   KX-Pictor  keeps the state files "pictor.*.state"
//   Pellam     keeps "pellam" + the lower-cased tag of "/m:" + ".*.state"
//   any other  only logs its call
// and by the file NAME.outcome in its working folder: a mode and, optionally,
// the number of stages and the milliseconds between them ("slow 20 100"):
//   ok      stages, then an end state without errors; KX-Pictor also leaves
//           "fake.times" and its frame "fake.0000.png"
//   error   an end state with an error line
//   font    KX-Pictor's unreadable font: the times file, no frame, the error
//   fontframes  the same error after a complete render (times file and frame)
//   lost    an end state without errors, but KX-Pictor leaves no times file
//           and no frame (a full disk takes them and its error line)
//   crash   a start state, then an exit without an end state
//   killed  its stages, then it is killed (SIGKILL) before its end state: the
//           last stage's file stays
//   hang    a start state, then nothing more for 30 s (or the seconds given);
//           its process id is left in NAME.pid
//   slow    like ok, but an abort request beside the state file ends the run
//           with KX-Pictor's or Pellam's cancel line
// Every call is logged to "fake.log": the name and its arguments, TAB-separated.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <csignal>

#include <unistd.h>

#include "tests/support/program_name.h"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

class StateFile {
 public:
  explicit StateFile(std::string prefix) : prefix_(std::move(prefix)) {}
  void stage(const std::string& stage, const std::string& line) {
    text_ += stamp() + line + "\r\n";
    const std::string next = prefix_ + "." + stage + ".state";
    std::ofstream(next, std::ios::binary | std::ios::trunc) << text_;
    if (!current_.empty() && current_ != next) fs::remove(current_);
    current_ = next;
  }
  bool abort_requested() const { return fs::exists(prefix_ + ".abort.request"); }

 private:
  static std::string stamp() {
    const std::time_t now = std::time(nullptr);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S ", std::localtime(&now));
    return buffer;
  }
  std::string prefix_;
  std::string current_;
  std::string text_;
};

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = testsupport::program_name(argv[0]);
  std::string tag;
  {
    std::ofstream log("fake.log", std::ios::app | std::ios::binary);
    log << name;
    for (int i = 1; i < argc; ++i) {
      log << '\t' << argv[i];
      const std::string a = argv[i];
      if (a.rfind("/m:", 0) == 0) tag = lower(a.substr(3));
    }
    log << '\n';
  }
  const bool pictor = name == "KX-Pictor";
  if (!pictor && name != "Pellam") return 0;

  std::string mode = "ok";
  int stages = -1;
  int stepMs = 20;
  std::ifstream(name + ".outcome") >> mode >> stages >> stepMs;
  StateFile state(pictor ? "pictor" : "pellam" + tag);
  state.stage("start", "START: fake");
  if (mode == "crash") return 3;
  if (mode == "hang") {
    write_file(name + ".pid", std::to_string(getpid()));
    std::this_thread::sleep_for(std::chrono::seconds(stages < 0 ? 30 : stages));
    return 0;
  }
  if (stages < 0) stages = 3;
  for (int i = 1; i <= stages; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    if (mode == "slow" && state.abort_requested()) {
      state.stage("end",
                  pictor ? "ERROR: 4000 Render cancelled by pictor.abort.request" : "ERROR:03 loading cancelled");
      return 0;
    }
    state.stage(std::to_string(i * 100 / (stages + 1)), "FILE: step " + std::to_string(i));
  }
  if (mode == "killed") ::kill(::getpid(), SIGKILL);
  if (pictor && mode != "error" && mode != "lost") write_file("fake.times", "0010 0010\r\n0\r\n");
  if (pictor && (mode == "ok" || mode == "slow" || mode == "fontframes")) write_file("fake.0000.png", "PNG");
  if (mode == "error")
    state.stage("end", pictor ? "ERROR: 2001 Psd open error fake.psd" : "ERROR:02 communication error");
  if (mode == "font" || mode == "fontframes")
    state.stage("end", "ERROR: 3000 unable to read font: UnableToReadFont `bad.ttf' (fake)");
  state.stage("end", pictor ? "END" : "done: loaded");
  return 0;
}
