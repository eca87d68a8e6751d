// Whole runs of the loader against the simulator in a thread of its own:
// uploads byte for byte, the state file and log, and every fault switch.

#include <gtest/gtest.h>

#include "pellam/loader.h"
#include "pellam/socket_errors.h"
#include "pellam/socket_module.h"
#include "tests/pellam/loopback.h"
#include "tests/pellam/pellam_test_helpers.h"
#include "tests/support/test_support.h"
#include "tools/kx-sim/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>

using namespace pellam;
using testsupport::read_file;
using testsupport::write_file;

namespace {

using pellamtest::kSecondMs;
using pellamtest::pattern;
using pellamtest::state_lines;

std::vector<std::string> requests(const kxsim::Simulator& sim) {
  std::vector<std::string> out;
  for (const std::string& line : sim.transcript())
    if (line.rfind("REQ ", 0) == 0) out.push_back(line.substr(4));
  return out;
}

int count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
  return n;
}

struct LoadRun : pellamtest::RunSetting {
  std::unique_ptr<Loader> loader;
  QString link = "127.0.0.1:%1 TCP";  // "/i:"; %1 stands for the simulator's port
  int simPort = 1;
  qint64 elapsedMs = 0;
  int secondMs = 1000;
  LoaderView* view = nullptr;

  void file(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(write_file(folder + name, bytes)); }
  void sparse(const QString& name, qint64 size) {
    QFile f(folder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
  }
  // Starts the simulator (unless `listen` is off) and runs the loader once;
  // `beforeRun` comes between the loader's start-up and its run.
  void go(const QString& options, bool listen = true, const std::function<void()>& beforeRun = {}) {
    if (listen) {
      sim = std::make_unique<kxsim::Simulator>(simOptions);
      ASSERT_TRUE(sim->start());
      simPort = sim->port();
    }
    loader = std::make_unique<Loader>(boxes, view, LoaderTiming{secondMs});
    const QString address = QString(link).replace("%1", QString::number(simPort));
    loader->start_up("/x:" + folder + " /i:" + address + " " + options);
    if (beforeRun) beforeRun();
    QElapsedTimer t;
    t.start();
    loader->run();
    elapsedMs = t.elapsed();
    loader->finish();
    if (sim) {
      // The simulator records the close before the run's results are read.
      QElapsedTimer wait;
      wait.start();
      while (wait.elapsed() < 2000 && count(sim->transcript(), "CLOSE") < sim->connections()) usleep(2000);
      sim->stop();
    }
  }
  QStringList state(const QString& tag = "pellam") const {
    const QStringList found = QDir(folder).entryList({tag + ".*.state"}, QDir::Files);
    EXPECT_EQ(found.size(), 1);
    return state_lines(folder + found.value(0));
  }
  QString state_name(const QString& tag = "pellam") const {
    return QDir(folder).entryList({tag + ".*.state"}, QDir::Files).value(0);
  }
};

}  // namespace

TEST(LoaderRun, LoadsTwoBanksAndAnAuxChannel) {
  LoadRun r;
  const QByteArray image = pattern(2100, 1), markup = pattern(100, 2), catalogue = pattern(2048, 3);
  r.file("temp.image", image);
  r.file("temp.markup", markup);
  r.file("temp.ppcat", catalogue);
  const QString tail = "/a /e /k:3 /m:Stage1 /l /f:temp.image /b:0 /f:temp.markup /b:127 /f:temp.ppcat /b:1027";
  r.go(tail);
  const auto banks = r.sim->banks();
  EXPECT_EQ(banks.at("bank0.ch3"), image.toStdString());
  EXPECT_EQ(banks.at("bank127.ch3"), markup.toStdString());
  EXPECT_EQ(banks.at("aux3"), catalogue.toStdString());
  EXPECT_EQ(r.sim->transcript(),
            (std::vector<std::string>{"CONNECT", "REQ #Y 0,150,0,3 nul=1", "REQ #  nul=1", "REQ #LDIM 2100,0,3 nul=1",
                                      "PKT 1 1026 1024 ok", "PKT 2 1026 1024 ok", "PKT 3 54 52 ok",
                                      "DATA bank0.ch3 2100 complete", "REQ #  nul=1", "REQ #LDIM 100,127,3 nul=1",
                                      "PKT 1 102 100 ok", "DATA bank127.ch3 100 complete", "REQ #  nul=1",
                                      "REQ #LDAUX 2048,3 nul=1", "PKT 1 1026 1024 ok", "PKT 2 1026 1024 ok",
                                      "DATA aux3 2048 complete", "REQ #Y 0,150,1,3 nul=1", "CLOSE client"}));
  EXPECT_EQ(r.state_name("pellamstage1"), "pellamstage1.end.state");
  const QString launched =
      "launched ok, command_line: /x:" + r.folder + " /i:127.0.0.1:" + QString::number(r.sim->port()) + " TCP " + tail;
  EXPECT_EQ(r.state("pellamstage1"),
            QStringList({";Pellam state mark - this file was generated automatically", launched,
                         "loading temp.image len 2100", "loaded OK", "loading temp.markup len 100", "loaded OK",
                         "loading temp.ppcat len 2048", "loaded OK", "finished"}));
  const QStringList log = state_lines(r.folder + "pellamstage1.log");
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.first(), " Pellam started");
  EXPECT_TRUE(log.contains("(sent15) 23 59 20 30 2C 31 35 30 2C 30 2C 33 0D 0A 00 "));
  EXPECT_TRUE(log.contains("(sent17) 23 4C 44 49 4D 20 32 31 30 30 2C 30 2C 33 0D 0A "));
  EXPECT_TRUE(log.contains("~01@LDIM 2100,0,3"));
  EXPECT_EQ(log.count(" file loaded OK"), 3);
  EXPECT_EQ(r.boxes.count, 0);
}

TEST(LoaderRun, PacketLengthsAndBoundarySizes) {
  struct Case {
    int packet;
    qint64 size;
    int packets;
  } cases[] = {{144, 144, 1},
               {144, 145, 2},
               {1024, 1024, 1},
               {1024, 1025, 2},
               {144, 1, 1},
               {1024, 300000, 293},
               {1000, 2 * 1024 * 1024 + 3000, 2101}};
  for (const Case& c : cases) {
    LoadRun r;
    const QByteArray data = pattern(c.size, c.packet);
    r.file("f.bin", data);
    r.go(QStringLiteral("/a /e /s /p:%1 /f:f.bin /b:9").arg(c.packet));
    EXPECT_EQ(r.sim->banks()["bank9.ch0"], data.toStdString()) << c.packet << " " << c.size;
    EXPECT_EQ(count(r.sim->transcript(), "PKT "), c.packets) << c.size;
    EXPECT_EQ(r.state().count("loaded OK"), 1) << c.size;
  }
}

// A file that is shorter when it is read than it was at the start, or gone,
// goes out at the size announced, the missing bytes zero (never bytes of the
// file before it), and ends as an invalid file: the bank does not hold it.
TEST(LoaderRun, AFileThatShrankIsFilledWithZeros) {
  for (bool gone : {false, true}) {
    LoadRun r;
    const QByteArray first = pattern(5000, 4), second = pattern(5000, 5);
    r.file("a.bin", first);
    r.file("b.bin", second);
    r.go("/a /e /s /f:a.bin /b:1 /f:b.bin /b:2", true, [&] {
      if (gone) {
        ASSERT_TRUE(QFile::remove(r.folder + "b.bin"));
      } else {
        r.file("b.bin", second.left(1500));
      }
    });
    const auto banks = r.sim->banks();
    EXPECT_EQ(banks.at("bank1.ch0"), first.toStdString()) << gone;
    const QByteArray kept = gone ? QByteArray() : second.left(1500);
    EXPECT_EQ(banks.at("bank2.ch0"), (kept + QByteArray(5000 - kept.size(), '\0')).toStdString()) << gone;
    EXPECT_EQ(r.state().count("loaded OK"), 1) << gone;
    EXPECT_EQ(r.state().filter("ERROR:"), QStringList({"ERROR:05 invalid file"})) << gone;
  }
}

// Banks pair with files by their order, whatever the order of the options;
// a file without a bank of its own ends the files there, without a report,
// and the playback still starts.
TEST(LoaderRun, AFileWithoutItsOwnBankEndsTheFilesSilently) {
  LoadRun r;
  r.file("a.bin", pattern(10, 1));
  r.file("b.bin", pattern(10, 2));
  r.go("/a /e /f:a.bin /f:b.bin /b:4");
  EXPECT_EQ(r.sim->banks().at("bank4.ch0"), pattern(10, 1).toStdString());
  EXPECT_EQ(count(requests(*r.sim), "#LDIM"), 1);
  EXPECT_EQ(r.state().mid(2), QStringList({"loading a.bin len 10", "loaded OK", "finished"}));
  EXPECT_EQ(requests(*r.sim).back(), "#Y 0,150,1,0 nul=1");
}

TEST(LoaderRun, PlaybackOptions) {
  struct Case {
    const char* options;
    std::vector<std::string> after;  // requests after the upload
  } cases[] = {
      {"/s", {}},
      {"/k:2 /c:prog:3 /c:stop", {"#Y 0,150,1,2 nul=1", "#Y 0,154,3,2 nul=1", "#Y 0,150,0,2 nul=1"}},
      {"/s /c:rewind /c:play /c:pause", {"#Y 0,150,3,0 nul=1"}},  // names the table lacks send nothing
  };
  for (const Case& c : cases) {
    LoadRun r;
    r.file("a.bin", pattern(10));
    r.go(QStringLiteral("/a /e /f:a.bin /b:0 ") + c.options);
    auto req = requests(*r.sim);
    ASSERT_GE(req.size(), 3u) << c.options;
    EXPECT_EQ(std::vector<std::string>(req.begin() + 3, req.end()), c.after) << c.options;
  }
}

TEST(LoaderRun, RepliesSplitJoinedOrSlowStillLoad) {
  const std::function<void(kxsim::Faults&)> setups[] = {
      [](kxsim::Faults& f) { f.splitBytes = true; }, [](kxsim::Faults& f) { f.joined = true; },
      [](kxsim::Faults& f) { f.replyDelayMs = 15; },
      [](kxsim::Faults& f) { f.ackDelayMs = kSecondMs * 12; },  // beyond 10 s, within the 20 s of the ack
  };
  int n = 0;
  for (const auto& setup : setups) {
    LoadRun r;
    r.secondMs = kSecondMs;
    setup(r.simOptions.faults);
    const QByteArray data = pattern(5000);
    r.file("a.bin", data);
    r.file("b.bin", pattern(3000));
    r.go("/a /e /f:a.bin /b:1 /f:b.bin /b:2");
    EXPECT_EQ(r.sim->banks()["bank1.ch0"], data.toStdString()) << n;
    EXPECT_EQ(r.state().count("loaded OK"), 2) << n;
    EXPECT_EQ(r.state().filter("ERROR").size(), 0) << n;
    ++n;
  }
}

// A machine that sends two replies in one write (a lone one after a second)
// still ends the upload with its final acknowledgement, also when the last
// packet, shorter than the others, goes out before the previous reply.
TEST(LoaderRun, PairedRepliesStillEndTheUpload) {
  LoadRun r;
  r.simOptions.faults.pairReplies = true;
  const QByteArray data = pattern(2100);  // two packets of 1024 and one of 52
  r.file("a.bin", data);
  r.go("/a /e /f:a.bin /b:1");
  EXPECT_EQ(r.sim->banks()["bank1.ch0"], data.toStdString());
  EXPECT_EQ(r.state().count("loaded OK"), 1);
  EXPECT_EQ(r.state().filter("ERROR").size(), 0) << r.state().join(" | ").toStdString();
}

TEST(LoaderRun, FaultsEndInTheirErrorLine) {
  struct Case {
    const char* name;
    std::function<void(kxsim::Faults&)> setup;
    const char* error;
    int loaded;     // files loaded before the failure
    bool preamble;  // "stopped at preamble commands"
  } cases[] = {
      {"silent stop", [](kxsim::Faults& f) { f.silentAt = {"stop"}; }, "ERROR:02 communication error", 0, true},
      {"silent probe", [](kxsim::Faults& f) { f.silentAt = {"probe"}; }, "ERROR:02 communication error", 0, false},
      {"silent ack", [](kxsim::Faults& f) { f.silentAt = {"ack"}; }, "ERROR:02 communication error", 0, false},
      {"ack error", [](kxsim::Faults& f) { f.ackError = true; }, "ERROR:04 KX machine flash memory error", 0, false},
      {"silent mid-transfer", [](kxsim::Faults& f) { f.silentAfterPacket = 3; }, "ERROR:02 communication error", 0,
       false},
      {"closed after packet 2", [](kxsim::Faults& f) { f.closeAfterPacket = 2; }, "ERROR:02 communication error", 0,
       false},
      {"silent final", [](kxsim::Faults& f) { f.silentAt = {"final"}; }, "ERROR:02 communication error", 0, false},
      {"final error", [](kxsim::Faults& f) { f.finalError = true; }, "ERROR:04 KX machine flash memory error", 0,
       false},
      {"second file closed", [](kxsim::Faults& f) { f.closeAfterPacket = 12; }, "ERROR:02 communication error", 1,
       false},
  };
  for (const Case& c : cases) {
    LoadRun r;
    r.secondMs = kSecondMs;
    c.setup(r.simOptions.faults);
    r.file("a.bin", pattern(10 * 1024));
    r.file("b.bin", pattern(10 * 1024, 5));
    r.go("/a /e /f:a.bin /b:1 /f:b.bin /b:2 /c:prog:2");
    const QStringList lines = r.state();
    EXPECT_EQ(r.state_name(), "pellam.end.state") << c.name;
    EXPECT_EQ(lines.filter("ERROR:").value(0), c.error) << c.name;
    EXPECT_EQ(lines.count("loaded OK"), c.loaded) << c.name;
    EXPECT_EQ(lines.contains("stopped at preamble commands"), c.preamble) << c.name;
    EXPECT_EQ(lines.last(), "finished") << c.name;
    const auto req = requests(*r.sim);
    EXPECT_EQ(std::count(req.begin(), req.end(), "#Y 0,150,1,0 nul=1"), 0) << c.name;
    // The playback commands still follow a failure during the files (unless
    // the machine has closed the link).
    const bool reachable = !c.preamble && r.simOptions.faults.closeAfterPacket == 0;
    EXPECT_EQ(std::count(req.begin(), req.end(), "#Y 0,154,2,0 nul=1"), reachable ? 1 : 0) << c.name;
    EXPECT_LT(r.elapsedMs, 40 * kSecondMs) << c.name;
  }
}

TEST(LoaderRun, AbortRequestEndsTheTransfer) {
  LoadRun r;
  r.secondMs = kSecondMs;
  r.simOptions.faults.replyDelayMs = 3;
  r.simOptions.faults.abortFile = (r.folder + "PELLAMStage1.abort.request").toStdString();
  r.simOptions.faults.abortAfterPacket = 2;
  r.file("a.bin", pattern(200 * 1024));
  r.go("/a /e /m:Stage1 /f:a.bin /b:0");
  const QStringList lines = r.state("pellamstage1");
  EXPECT_EQ(lines.filter("ERROR:"), QStringList({"ERROR:03 loading cancelled"}));
  EXPECT_LT(count(r.sim->transcript(), "PKT "), 100);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(r.simOptions.faults.abortFile)));
}

// The link's address is the first word of "/i:": the host before its ":",
// the port text after it, which the socket reads as a number (rounded) from
// 1 to 65535. A port that is missing, no number or out of range is refused
// at once with the socket's error in the box; the others connect.
TEST(LoaderRun, TheLinkAddressIsAHostAndAPortText) {
  const QString unsupported = QString::number(kErrUnsupportedType) + " - " + kTextUnsupportedType;
  const QString badArgument = QString::number(kErrBadArgument) + " - " + kTextBadArgument;
  struct Case {
    QString link;     // "/i:"; %1 stands for the simulator's port
    QString refusal;  // the box after "IP link failure - "; "" when the link comes up
  };
  const Case cases[] = {
      {"127.0.0.1:%1 TCP", ""},
      {"127.0.0.1:0%1 TCP", ""},
      {"127.0.0.1:%1.0 TCP", ""},
      {"127.0.0.1 TCP", "127.0.0.1: TCP - " + unsupported},
      {"127.0.0.1: TCP", "127.0.0.1: TCP - " + unsupported},
      {"127.0.0.1:X TCP", "127.0.0.1:X TCP - " + unsupported},
      {"127.0.0.1:%1X TCP", "127.0.0.1:%1X TCP - " + unsupported},
      {"127.0.0.1:0 TCP", "127.0.0.1:0 TCP - " + badArgument},
      {"127.0.0.1:-1 TCP", "127.0.0.1:-1 TCP - " + badArgument},
      {"127.0.0.1:65536 TCP", "127.0.0.1:65536 TCP - " + badArgument},
      {"127.0.0.1:X UDP", "127.0.0.1:X UDP - " + unsupported},
      {":%1 TCP", "%1: TCP - " + unsupported},  // one leading ":" is passed over: a host, no port
  };
  for (const Case& c : cases) {
    LoadRun r;
    r.link = c.link;
    r.secondMs = c.refusal.isEmpty() ? 1000 : kSecondMs;
    r.file("a.bin", pattern(10));
    r.go("/a /f:a.bin /b:0");
    const QString port = QString::number(r.simPort);
    const QString refusal = QString(c.refusal).replace("%1", port);
    EXPECT_EQ(r.sim->connections(), refusal.isEmpty() ? 1 : 0) << c.link.toStdString();
    const QString box = "Communication failure|IP link failure - " + refusal + "\n";
    EXPECT_EQ(r.boxes.shown.contains("IP link failure"), !refusal.isEmpty()) << r.boxes.shown.toStdString();
    if (!refusal.isEmpty()) {
      EXPECT_TRUE(r.boxes.shown.contains(box)) << r.boxes.shown.toStdString();
    }
    EXPECT_EQ(r.state().contains("loaded OK"), refusal.isEmpty()) << c.link.toStdString();
  }
}

TEST(LoaderRun, NoListenerIsACommunicationError) {
  LoadRun r;
  r.secondMs = kSecondMs;
  r.file("a.bin", pattern(10));
  r.go("/a /e /f:a.bin /b:0", false);
  EXPECT_EQ(r.state(), QStringList({";Pellam state mark - this file was generated automatically", r.state().value(1),
                                    "ERROR:02 communication error", "stopped at preamble commands", "finished"}));
  EXPECT_EQ(r.boxes.count, 0);
}

// A datagram link never counts as up: the stop request still goes out,
// and the run ends before its first file, with the socket error when a
// reply came (here the request itself: the link's local port is the
// machine's port) or else the communication error.
TEST(LoaderRun, AUdpLinkNeverGetsPastTheStopRequest) {
  LoadRun r;
  r.secondMs = kSecondMs;
  r.file("a.bin", pattern(10));
  r.go(QStringLiteral("/a /e /l /i:127.0.0.1:%1 udp /f:a.bin /b:0").arg(loopback::closed_port()), false);
  EXPECT_FALSE(r.loader->options().UseTcp);
  const QStringList lines = r.state().mid(2);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0] == "ERROR:01 socket error" || lines[0] == "ERROR:02 communication error")
      << lines[0].toStdString();
  EXPECT_EQ(lines.mid(1), QStringList({"stopped at preamble commands", "finished"}));
  EXPECT_TRUE(state_lines(r.folder + "pellam.log").contains("(sent15) 23 59 20 30 2C 31 35 30 2C 30 2C 30 0D 0A 00 "));
  EXPECT_EQ(r.boxes.count, 0);
}

TEST(LoaderRun, InvalidFiles) {
  {  // A missing second file: the first is loaded, then the program ends.
    LoadRun r;
    r.file("a.bin", pattern(10));
    r.go("/a /e /f:a.bin /b:0 /f:gone.bin /b:1");
    EXPECT_TRUE(r.loader->quit_requested());
    const QStringList lines = r.state();
    EXPECT_EQ(lines.count("loaded OK"), 1);
    EXPECT_EQ(lines.filter("ERROR:"), QStringList({"ERROR:05 invalid file"}));
  }
  {  // One byte above the largest file is refused before any upload.
    LoadRun r;
    r.sparse("big.bin", kMaxFileSize + 1);
    r.go("/a /e /f:big.bin /b:0");
    EXPECT_EQ(r.state().filter("ERROR:"), QStringList({"ERROR:05 invalid file"}));
    EXPECT_EQ(count(requests(*r.sim), "#LDIM"), 0);
  }
  {  // A file of 4 GiB and 100 bytes is that large, not 100 bytes.
    LoadRun r;
    r.sparse("huge.bin", (qint64(1) << 32) + 100);
    r.go("/a /e /f:huge.bin /b:0");
    EXPECT_EQ(r.state().filter("ERROR:"), QStringList({"ERROR:05 invalid file"}));
    EXPECT_EQ(count(requests(*r.sim), "#LDIM"), 0);
  }
  {  // Nothing to load at all is a failure too.
    LoadRun r;
    r.go("/a /e /f:none.bin /b:0");
    EXPECT_EQ(r.state().filter("ERROR:"), QStringList({"ERROR:05 invalid file"}));
    EXPECT_EQ(r.sim->connections(), 0);
  }
  {  // Interactive: a box, and nothing in the state file.
    LoadRun r;
    r.go("/f:none.bin /b:0");
    EXPECT_EQ(r.boxes.shown, "Loading an image|Invalid file(s) to load\n");
    EXPECT_EQ(r.state().filter("ERROR:").size(), 0);
  }
}

TEST(LoaderRun, InteractiveCancelAndStopDuringAFile) {
  {
    LoadRun r;
    r.file("a.bin", pattern(10));
    r.boxes.answer = false;
    r.go("/f:a.bin /b:0");
    EXPECT_EQ(r.sim->connections(), 0);
  }
  {  // Load pressed again while a file loads: the stop confirmation, no second run.
    LoadRun r;
    r.simOptions.faults.replyDelayMs = 3;
    r.file("a.bin", pattern(300 * 1024));
    int presses = 0;
    QTimer press;
    press.setInterval(150);
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (r.loader && r.loader->State().Running && presses == 0) {
        ++presses;
        r.loader->run();
      }
    });
    press.start();
    r.go("/a /f:a.bin /b:0");
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(r.sim->connections(), 1);
    EXPECT_GE(r.state().filter("ERROR:").count("ERROR:03 loading cancelled"), 1);
    EXPECT_TRUE(r.boxes.shown.contains("Stop loading file|Cancelling will hang machine"));
  }
}

TEST(LoaderRun, LargestFileWithSmallestPacketsDoesNotNest) {
  LoadRun r;
  QByteArray data = pattern(kMaxFileSize);
  r.file("big.bin", data);
  r.go("/a /e /s /p:144 /f:big.bin /b:3");
  EXPECT_EQ(r.state().count("loaded OK"), 1);
  const auto banks = r.sim->banks();
  ASSERT_EQ(banks.count("bank3.ch0"), 1u);
  EXPECT_TRUE(banks.at("bank3.ch0") == data.toStdString());
  // Sequence numbers wrap after 65535.
  EXPECT_EQ(count(r.sim->transcript(), "PKT 0 146 144 ok"), 3);
}

// A step that throws ends the run where the event loop handed over the
// press; the loader is left ready for the next press, which loads.
TEST(LoaderRun, ARunEndedByAnExceptionLeavesTheLoaderReady) {
  struct FailingOnce : LoaderView {
    bool failed = false;
    std::vector<bool> running;
    void running_changed(bool on) override {
      running.push_back(on);
      if (on && !failed) {
        failed = true;
        throw std::runtime_error("view failed");
      }
    }
  } view;
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  ASSERT_TRUE(write_file(folder + "a.bin", pattern(1500)));
  kxsim::Simulator sim{kxsim::Options()};
  ASSERT_TRUE(sim.start());
  ScriptedBoxes boxes;
  Loader loader(boxes, &view, LoaderTiming{1000});
  loader.start_up(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /a /e /f:a.bin /b:4").arg(folder).arg(sim.port()));
  EXPECT_THROW(loader.run(), std::runtime_error);
  EXPECT_FALSE(loader.in_run());
  EXPECT_FALSE(loader.State().Running);
  loader.run();
  loader.finish();
  EXPECT_EQ(view.running, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(loader.State().ErrorCode, 0);
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 2000 && sim.banks().count("bank4.ch0") == 0) usleep(2000);
  sim.stop();
  EXPECT_EQ(sim.banks().at("bank4.ch0"), pattern(1500).toStdString());
}

// Two reply lines taken one after the other (the data arrival and the poll)
// before a wait has looked: the first is not overwritten by the second, so a
// wait finds each of them.
TEST(LoaderRun, AReplyLineWaitsUntilTheOneBeforeItIsTaken) {
  ScriptedBoxes boxes;
  Loader loader(boxes, nullptr, LoaderTiming{pellamtest::kSecondMs});
  LoaderRunState& s = loader.State();
  s.ReceiveBuffer = QStringLiteral("~01@LDIM 10,0\r\n~01@Y 150\r\n");
  loader.ParseReplies();
  loader.ParseReplies();
  EXPECT_EQ(s.LastLine, "~01@LDIM 10,0");
  EXPECT_TRUE(loader.WaitReply(1, QStringLiteral("~01@LDIM")));
  EXPECT_EQ(s.MatchedReply, "~01@LDIM 10,0");
  EXPECT_TRUE(loader.WaitReply(1, QStringLiteral("~01@Y")));
  EXPECT_EQ(s.MatchedReply, "~01@Y 150");
  EXPECT_EQ(s.ErrorCode, kNoLoadError);
}

// Outside a transfer one reply line is taken per look: a CR or a bar ends
// it, LF and NUL are dropped wherever they are (also from text already
// pending), blanks around the line go, and the rest stays pending.
TEST(LoaderRun, ReplyLineEndsAndTheTextAfterThem) {
  struct Case {
    std::string pending;
    std::string received;
    const char* line;
    const char* rest;
  } cases[] = {
      {"", "AB\r\nCD\r\n", "AB", "CD|"},
      {"", std::string("\0\nA\0B \r\0C|D", 11), "AB", "C|D"},
      {"", "\r\n  \rX\r", "", "  |X|"},
      {"P\n", "Q\rR", "PQ", "R"},
      {"", "abc\n", "", "abc"},
      {"", "x|y\r", "x", "y|"},
      {"", "\tA\t \r", "\tA\t", ""},  // only blanks are trimmed
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    ScriptedBoxes boxes;
    Loader loader(boxes, nullptr, LoaderTiming{pellamtest::kSecondMs});
    LoaderRunState& s = loader.State();
    s.PendingText = QString::fromLatin1(c.pending.data(), static_cast<int>(c.pending.size()));
    s.ReceiveBuffer = QString::fromLatin1(c.received.data(), static_cast<int>(c.received.size()));
    loader.ParseReplies();
    EXPECT_EQ(s.LastLine, QLatin1String(c.line)) << c.received;
    EXPECT_EQ(s.PendingText, QLatin1String(c.rest)) << c.received;
    EXPECT_TRUE(s.ReceiveBuffer.isEmpty()) << c.received;
    EXPECT_EQ(s.ReplyLines, *c.line ? 1 : 0) << c.received;
  }
}

// A machine that acknowledges packets before it reads them, and only then
// reads: the loader's sends fill the socket's buffers (its send buffer made
// small), so the socket takes a packet late or in parts. Every packet still
// arrives whole and in order.
TEST(LoaderRun, PacketsArriveWholeWhenTheSocketIsFull) {
  constexpr int kPackets = 1024;
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  const QByteArray data = pattern(kPackets * 1024, 9);
  ASSERT_TRUE(write_file(folder + "a.bin", data));
  std::atomic<int> whole{0};
  std::atomic<bool> aligned{true};
  loopback::TcpPeer peer(4096);
  peer.start([&](int fd) {
    const auto reply = [fd] { loopback::send_all(fd, QByteArray("~01@P\r\n")); };
    const QByteArray nul(1, '\0');
    for (const QByteArray& request :
         {QByteArray("#Y 0,150,0,0\r\n"), QByteArray("# \r\n"), QByteArray("#LDIM 1048576,7\r\n")}) {
      if (loopback::recv_exactly(fd, request.size() + 1) != request + nul) return;
      loopback::send_all(fd, QByteArray("~01@") + request.mid(1, request.size() - 3) + "\r\n");
    }
    const int small = 4096;
    ::setsockopt(socket_module().RawSocketHandle, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    // Acknowledged unread: the packets pile up in the buffers.
    for (int i = 0; i < 1000; ++i) {
      reply();
      usleep(100);
    }
    usleep(300 * 1000);
    // Then every packet is read and acknowledged (once more when none comes).
    QByteArray pending;
    int next = 1;
    std::vector<char> chunk(65536);
    while (next <= kPackets && aligned) {
      while (pending.size() >= 1030 && next <= kPackets) {
        const QByteArray packet = pending.left(1030);
        pending.remove(0, 1030);
        const QByteArray head = QByteArray::fromHex(QByteArray::number(next, 16).rightJustified(4, '0') + "0402");
        if (packet.left(4) != head || packet.mid(4, 1024) != data.mid((next - 1) * 1024, 1024)) {
          aligned = false;
          break;
        }
        ++whole;
        ++next;
        reply();
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        reply();
        continue;
      }
      const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
      if (got <= 0) break;
      pending.append(chunk.data(), static_cast<int>(got));
    }
    loopback::send_all(fd, QByteArray("~01@LDIM done\r\n"));
    loopback::wait_closed(fd, 20000);
  });
  ScriptedBoxes boxes;
  Loader loader(boxes, nullptr, LoaderTiming{1000});
  loader.start_up(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /a /e /s /f:a.bin /b:7").arg(folder).arg(peer.port()));
  loader.run();
  loader.finish();
  peer.join();
  EXPECT_TRUE(aligned);
  EXPECT_EQ(whole, kPackets);
  EXPECT_EQ(state_lines(folder + "pellam.end.state").filter("ERROR:"), QStringList());
  EXPECT_TRUE(state_lines(folder + "pellam.end.state").contains("loaded OK"));
}

namespace {

// Processor time of this thread (the loader's), user and system.
qint64 thread_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  const auto ms = [](const timeval& t) { return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// How often this thread has gone to sleep and been woken.
qint64 thread_wakeups() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

// What the run shows, as the window would get it.
struct RecordingView : LoaderView {
  QStringList debug, counts, fileRead, osInfo, jobs;
  int runsStarted = 0;
  void show_job(const QString& text) override { jobs << text; }
  void show_debug(const QString& text, int) override { debug << text; }
  void show_log_count(const QString& text) override { counts << text; }
  void run_started() override { ++runsStarted; }
  void show_file_read(const QString& text) override {
    if (!text.isEmpty()) fileRead << text;
  }
  void show_os_info(const QString& text) override {
    if (osInfo.isEmpty() || osInfo.last() != text) osInfo << text;
  }
};

}  // namespace

// A stop, by the abort request file or by the user, ends a wait within a
// turn, also while the machine keeps sending lines that do not match.
TEST(LoaderRun, AbortDuringAWaitFullOfOtherLines) {
  for (bool byFile : {true, false}) {
    LoadRun r;
    r.simOptions.faults.silentAt = {"ack"};
    r.simOptions.faults.chatterMs = 5;
    r.file("a.bin", pattern(64 * 1024));
    const QString abortFile = r.folder + "PellamStage2.ABORT.request";
    QElapsedTimer since;
    QTimer::singleShot(400, [&] {
      since.start();
      if (byFile) {
        write_file(abortFile, "x");
      } else {
        r.loader->run();  // Load pressed while the file loads: "Stop", answered OK
      }
    });
    r.go("/a /e /m:stage2 /f:a.bin /b:0 /c:prog:1");
    ASSERT_TRUE(since.isValid());
    const qint64 afterStop = since.elapsed();
    const QStringList errors = r.state("pellamstage2").filter("ERROR:");
    EXPECT_FALSE(errors.isEmpty()) << byFile;
    EXPECT_EQ(errors.filter("ERROR:03 loading cancelled"), errors) << byFile;
    // The 20 s of the acknowledgement are not waited out; the playback
    // commands still follow.
    EXPECT_LT(r.elapsedMs, 400 + 3000) << byFile;
    EXPECT_LT(afterStop, 5000) << byFile;
    EXPECT_EQ(count(requests(*r.sim), "#Y 0,154,1,0"), 1) << byFile;
  }
}

// A wait for a machine that does not answer sleeps on the socket and a
// timer instead of turning every millisecond. Counted in the times the
// thread went to sleep, which other work on the machine does not change
// (its processor time, which such work and the sanitizers inflate, is shown
// beside them).
TEST(LoaderRun, AQuietWaitCostsLittleTime) {
  LoadRun r;
  r.secondMs = kSecondMs;
  r.simOptions.faults.silentAt = {"probe"};
  r.file("a.bin", pattern(100));
  const qint64 cpu = thread_cpu_ms();
  const qint64 sleeps = thread_wakeups();
  r.go("/a /e /s /f:a.bin /b:0");
  const qint64 used = thread_cpu_ms() - cpu;
  const qint64 woken = thread_wakeups() - sleeps;
  EXPECT_EQ(r.state().filter("ERROR:"), QStringList({"ERROR:02 communication error"}));
  EXPECT_GE(r.elapsedMs, 10 * kSecondMs);
  EXPECT_LT(woken * 4, r.elapsedMs) << woken << " sleeps (" << used << " ms of processor time) in " << r.elapsedMs
                                    << " ms";
}

// The transfer's wait looks at the socket before it sleeps only while the
// machine answers within the look: against a machine that takes 2 ms per
// reply a look finds nothing, and the kLookPauseWaits waits after it sleep
// at once. The looks that found nothing are counted against the waits there
// were: how many waits a packet takes (one ends after 10 ms without a reply)
// and whether a look was held up until the reply had come (after which the
// next wait looks again) depend on the other work on the machine.
TEST(LoaderRun, ASlowMachineIsNotLookedAtBeforeEachWait) {
  LoadRun r;
  r.simOptions.faults.replyDelayMs = 2;
  const QByteArray data = pattern(256 * 144);
  r.file("a.bin", data);
  r.go("/a /e /s /p:144 /f:a.bin /b:0");
  EXPECT_EQ(r.sim->banks()["bank0.ch0"], data.toStdString());
  const LoaderRunState& s = r.loader->State();
  EXPECT_GE(s.MissedLooks, 1);
  EXPECT_LE(s.MissedLooks, s.TransferWaits / (kLookPauseWaits + 1) + 1)
      << s.TransferWaits << " waits, " << s.ReplyLooks << " looks";
  EXPECT_LE(s.MissedLooks, s.ReplyLooks);
}

// No reply to the start request after a good load: the load stays good and
// the state file and the log say that the playback may not have started.
TEST(LoaderRun, NoReplyToTheStartRequestKeepsTheLoadGood) {
  LoadRun r;
  r.secondMs = kSecondMs;
  r.simOptions.faults.silentAt = {"start"};
  r.file("a.bin", pattern(3000));
  r.go("/a /e /l /f:a.bin /b:0 /c:prog:2");
  const QStringList lines = r.state();
  EXPECT_EQ(lines.filter("ERROR:").size(), 0);
  EXPECT_EQ(lines.mid(2), QStringList({"loading a.bin len 3000", "loaded OK",
                                       "done: playback not started, no reply to the start request", "finished"}));
  EXPECT_TRUE(state_lines(r.folder + "pellam.log").contains(" playback not started, no reply to the start request"));
  EXPECT_EQ(count(requests(*r.sim), "#Y 0,154,2,0"), 1);
}

// A machine that refuses the start request after a good load (it answers
// that request, or every request, with an error) is reported as one that
// does not answer it: the load stays good, and the window, the log and the
// state file say that the playback did not start, and why.
TEST(LoaderRun, ARefusedStartIsSaidLikeAnUnansweredOne) {
  const QString noReply = "playback not started, no reply to the start request";
  const QString refused = "playback not started, the machine refused the start request: ~01@ERR 003 Y 0,150,1,0";
  const struct {
    const char* name;
    std::vector<std::string> silent, refuse;
    QString note;
  } cases[] = {
      {"no reply", {"start"}, {}, noReply},
      {"the start refused", {}, {"Y 0,150,1"}, refused},
      {"every request refused", {}, {"*"}, refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadRun r;
    RecordingView view;
    r.view = &view;
    r.secondMs = kSecondMs;
    r.simOptions.faults.silentAt = c.silent;
    r.simOptions.faults.refuse = c.refuse;
    r.file("a.bin", pattern(3000));
    r.go("/a /e /l /f:a.bin /b:0");
    EXPECT_EQ(r.sim->banks()["bank0.ch0"], pattern(3000).toStdString());
    const QStringList lines = r.state();
    EXPECT_EQ(lines.filter("ERROR").size(), 0);
    EXPECT_EQ(lines.mid(2), QStringList({"loading a.bin len 3000", "loaded OK", "done: " + c.note, "finished"}));
    EXPECT_TRUE(state_lines(r.folder + "pellam.log").contains(" " + c.note));
    EXPECT_EQ(view.jobs.value(view.jobs.size() - 1), c.note);
  }
}

// A refusal quoted in the state file is printable and short, and never
// reads as one of Pellam's own error lines.
TEST(LoaderRun, AQuotedRefusalIsNoErrorLineOfPellam) {
  EXPECT_EQ(Loader::quoted_reply("~01@ERR 003 Y 0,150,1,0"), "~01@ERR 003 Y 0,150,1,0");
  EXPECT_EQ(Loader::quoted_reply(QString("~01@ERROR:01 a\x01\x7f") + QChar(0xE9)), "~01@ERROR 01 a???");
  EXPECT_EQ(Loader::quoted_reply(QString(200, 'x')), QString(80, 'x'));
}

// The debug view: the count of writes always, texts and the list only with
// "/d"; the file-read line for every packet; the transfer check's time of
// the last packet as a date and time.
TEST(LoaderRun, DebugViewCountsAndTexts) {
  for (bool debug : {false, true}) {
    LoadRun r;
    RecordingView view;
    r.view = &view;
    r.simOptions.faults.replyDelayMs = 40;
    r.file("a.bin", pattern(40 * 1024));
    r.go(QStringLiteral("/a /e /f:a.bin /b:0") + (debug ? " /d" : ""));
    EXPECT_EQ(r.state().count("loaded OK"), 1) << debug;
    EXPECT_EQ(view.runsStarted, 1);
    ASSERT_FALSE(view.counts.isEmpty()) << debug;
    EXPECT_EQ(view.counts.first(), "1");
    EXPECT_EQ(view.debug.isEmpty(), !debug);
    if (debug) {
      EXPECT_EQ(view.debug.first(), "(sent) #Y 0,150,0,0\r\n" + QString(QChar(0)));
      EXPECT_EQ(view.debug.size(), view.counts.size());
      EXPECT_TRUE(view.debug.filter("(sent 1030) 0 1 4 2 ").size() == 1) << view.debug.join('\n').toStdString();
    }
    QStringList expected;
    for (int k = 1; k <= 40; ++k) expected << QString::number(k) + " / 40";
    EXPECT_EQ(view.fileRead, expected) << debug;
    const QStringList checks = view.osInfo.filter(QRegularExpression("^c: "));
    ASSERT_FALSE(checks.isEmpty()) << debug;
    const QStringList parts = checks.first().mid(3).split("  ");
    ASSERT_EQ(parts.size(), 3) << checks.first().toStdString();
    EXPECT_TRUE(parts[1].contains(QRegularExpression("\\d:\\d\\d:\\d\\d"))) << parts[1].toStdString();
  }
}

// A run after one that was cancelled at its confirmation, or after one that
// failed, starts afresh: the earlier stop does not end its first wait before
// a machine that takes its time could answer.
TEST(LoaderRun, ARunAfterACancelledOrFailedOneLoads) {
  for (bool failed : {false, true}) {
    LoadRun r;
    r.secondMs = kSecondMs;
    r.simOptions.faults.replyDelayMs = 15;
    if (failed) r.simOptions.faults.silentAt = {"stop"};
    const QByteArray data = pattern(3000);
    r.file("a.bin", data);
    r.go("/f:a.bin /b:2", true, [&] {
      r.boxes.answer = failed;  // Cancel, or OK and no answer to the stop request
      r.loader->run();
      r.boxes.answer = true;
      kxsim::Faults slow;
      slow.replyDelayMs = 15;
      r.sim->set_faults(r.sim->machines().front(), slow);
    });
    EXPECT_EQ(r.sim->banks()["bank2.ch0"], data.toStdString()) << failed;
    const QStringList lines = r.state();
    EXPECT_EQ(lines.count("loaded OK"), 1) << failed;
    EXPECT_EQ(lines.count("stopped at preamble commands"), failed ? 1 : 0) << failed;
  }
}

// A packet that cannot go out (the socket takes nothing more) is not noticed
// by itself: the transfer stalls and ends 10 s after its last packet, or the
// last short packet's reply does not come within its 10 s.
TEST(LoaderRun, APacketThatCannotGoOutEndsTheFileAsAStall) {
  for (int size : {2100, 100}) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(write_file(folder + "a.bin", pattern(size)));
    std::atomic<bool> done{false};
    loopback::TcpPeer peer;
    peer.start([&](int fd) {
      const QByteArray nul(1, '\0');
      const QByteArray upload = "#LDIM " + QByteArray::number(size) + ",1\r\n";
      for (const QByteArray& request : {QByteArray("#Y 0,150,0,0\r\n"), QByteArray("# \r\n"), upload}) {
        if (loopback::recv_exactly(fd, request.size() + 1) != request + nul) return;
        // From the acknowledgement on, the loader's socket sends nothing.
        if (request == upload) ::shutdown(socket_module().RawSocketHandle, SHUT_WR);
        loopback::send_all(fd, QByteArray("~01@") + request.mid(1, request.size() - 3) + "\r\n");
      }
      loopback::wait_flag(done, 30000);
    });
    ScriptedBoxes boxes;
    Loader loader(boxes, nullptr, LoaderTiming{kSecondMs});
    loader.start_up(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /a /e /s /f:a.bin /b:1").arg(folder).arg(peer.port()));
    QElapsedTimer t;
    t.start();
    loader.run();
    const qint64 took = t.elapsed();
    loader.finish();
    done = true;
    peer.join();
    const QStringList lines = state_lines(folder + "pellam.end.state");
    EXPECT_EQ(lines.filter("ERROR:"), QStringList({"ERROR:02 communication error"})) << size;
    EXPECT_EQ(lines.count("loaded OK"), 0) << size;
    EXPECT_EQ(loader.State().ErrorCode, size > 1024 ? kSendFailed : kCommunicationError) << size;
    EXPECT_GE(took, 10 * kSecondMs) << size;
  }
}

// A wait's deadline is a whole second of the clock: a wait of one second
// that begins just after a second began ends once the second after it is
// over, and never sooner than its second.
TEST(LoaderRun, AWaitEndsInTheSecondAfterItsDeadline) {
  constexpr int kSecond = 200;
  ScriptedBoxes boxes;
  Loader loader(boxes, nullptr, LoaderTiming{kSecond});
  for (int phase : {0, 150}) {
    QElapsedTimer patience;
    patience.start();
    while (!(loader.elapsed() % kSecond >= phase && loader.elapsed() % kSecond < phase + 20) &&
           patience.elapsed() < 10000)
      usleep(500);
    const qint64 begun = loader.elapsed();
    EXPECT_FALSE(loader.WaitReply(1, QStringLiteral("~01@X")));
    const qint64 took = loader.elapsed() - begun;
    EXPECT_GE(took, kSecond) << phase;
    if (phase == 0) {
      EXPECT_GE(took, 2 * kSecond - 30);
    }
    EXPECT_LT(took, 4 * kSecond) << phase;
    EXPECT_EQ(loader.State().ErrorCode, kCommunicationError);
    loader.State().AbortFlag = false;
  }
}

// The times of the window's wait and check lines are the system's general
// form, the seconds included, also where its short form has none.
TEST(LoaderRun, TheWaitLineShowsItsTimesWithTheirSeconds) {
  qputenv("LC_ALL", "en_US.UTF-8");
  qputenv("LANG", "en_US.UTF-8");
  struct OsView : LoaderView {
    QStringList lines;
    void show_os_info(const QString& text) override { lines << text; }
  } view;
  ScriptedBoxes boxes;
  Loader loader(boxes, &view, LoaderTiming{20});
  EXPECT_FALSE(loader.WaitReply(1, QStringLiteral("~01@X")));
  ASSERT_FALSE(view.lines.isEmpty());
  const QStringList parts = view.lines.first().mid(3).split("  ");
  ASSERT_EQ(parts.size(), 3) << view.lines.first().toStdString();
  for (int i : {0, 1})
    EXPECT_TRUE(parts[i].contains(QRegularExpression("\\d:\\d\\d:\\d\\d"))) << parts[i].toStdString();
  EXPECT_EQ(parts[2], "~01@X");
}
