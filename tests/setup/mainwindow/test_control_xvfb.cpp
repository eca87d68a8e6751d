// ZEB-Setup as a whole program under a real X server, started with the
// external control switched on ("/c:1") and driven by a controller on
// 127.0.0.1: it opens the first run's example overlay, binds it to a
// simulated machine, changes its field, renders it and loads it into the
// machine, each long command announced by its start and finished lines.

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/names.h"
#include "platform/process.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/control_part.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/render_command.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/setup/mainwindow/program_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/small_disk.h"
#include "tests/support/xvfb.h"
#include "tools/psdwriter/psd_blocks.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

using mainwindow_test::Controller;
using workspace::owner;

class ControlledProgramTest : public mainwindow_test::ProgramTest {
 protected:
  // The example's machine, playing on 127.0.0.2 and listed in
  // "machines.ini"; renders run through the real batch runner.
  std::unique_ptr<kxsim::Simulator> example_machine() {
    std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
    if (sim == nullptr) return sim;
    write(labels() + "machines.ini",
          workspace_test::crlf({";machines", "", "Machine = example-sim", "Comment = Simulated KX machine",
                                "Group = kx_1", QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(sim->port())}));
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
    return sim;
  }
  // The example's template replaced by a document of the test's own.
  bool write_example_template(const psdwriter::Document& d) {
    return psdwriter::write_psd_file(d, QFile::encodeName(root() + "_Templates_/Example/example.psd").toStdString());
  }
  // Runs a long command: its start line, then queries and one command
  // while it runs (each sent when the previous reply came), until its
  // finished notice. Returns every reply from the start line on.
  QStringList run_long(Controller& c, const QByteArray& command) {
    const QString word = QString::fromLatin1(command);
    const int first = c.lines.size();
    bool finished = false;
    bool commandSent = false;
    c.onLine = [&](const QString& line) {
      if (line == word + " 0,FINISHED") finished = true;
      if (finished) return;
      if (!commandSent) {
        commandSent = true;
        c.send("ZEB-MACHINE-STOP");
      } else {
        c.send("zeb-app-state?");
      }
    };
    c.send(command);
    testsupport::pump_until([&] { return finished; }, 240000);
    c.onLine = nullptr;
    testsupport::pump_for(250);  // the reply to the last query
    return c.lines.mid(first);
  }
  void check_long(const QStringList& replies, const QString& word) {
    ASSERT_GE(replies.size(), 3) << replies.join('\n').toStdString();
    EXPECT_EQ(replies[0], word + " 1,STARTED");
    EXPECT_EQ(replies[1], "ERR 6 - application can not execute commands while in non-idle mode");
    const int end = replies.indexOf(word + " 0,FINISHED");
    ASSERT_GT(end, 1) << replies.join('\n').toStdString();
    const QRegularExpression busy(QStringLiteral("^ZEB-APP-STATE 2,\\d{1,3}%,BUSY RENDER-LOAD$"));
    for (int i = 2; i < end; ++i) EXPECT_TRUE(busy.match(replies[i]).hasMatch()) << replies[i].toStdString();
    // Queries answered after the notice find the program idle again.
    for (int i = end + 1; i < replies.size(); ++i) EXPECT_EQ(replies[i], "ZEB-APP-STATE 0,READY");
  }
};

TEST_F(ControlledProgramTest, AControllerOpensBindsSetsRendersAndLoadsTheExampleOverlay) {
  const std::unique_ptr<kxsim::Simulator> sim = example_machine();
  ASSERT_NE(sim, nullptr);

  // Started with "/c:1" on a port of its own.
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  EXPECT_TRUE(owner().state().startup.ControlEnabled);
  EXPECT_EQ(owner().state().startup.ControlPort, port);
  EXPECT_EQ(mainwindow::control_part(*window)->txtCONTOL_STATE->text(),
            workspace::MSG(workspace::msg::kControllerNotConnected));

  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("#"), "OK");
  EXPECT_EQ(c.ask("ZEB-APP-STATE?"), "ZEB-APP-STATE 0,READY");
  EXPECT_EQ(c.ask("ZEB-RENDER"), "ZEB-RENDER ERR 26 - can't execute, select an overlay first");
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Nowhere\""), "ZEB-OVERLAY ERR 3 - invalid parameter");
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  EXPECT_TRUE(mainwindow::devices_part(*window)->framePLAY->isVisible());
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");
  EXPECT_TRUE(QFileInfo::exists(labels() + "Example/bind.ini"));
  EXPECT_EQ(c.ask("ZEB-BIND?"), "ZEB-BIND example-sim");
  EXPECT_EQ(c.ask("ZEB-SETLIST 1,2"), "ZEB-SETSEL 1,2");
  EXPECT_EQ(c.ask("ZEB-RENDERED?"), "ZEB-RENDERED 0,0");
  // The status names the controller and, a step later, the last exchange.
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        const QString status = mainwindow::control_part(*window)->txtCONTOL_STATE->text();
        return status.contains("IP: 127.0.0.1") && status.contains("Last reply: ZEB-RENDERED 0,0");
      },
      5000))
      << mainwindow::control_part(*window)->txtCONTOL_STATE->text().toStdString();

  check_long(run_long(c, "ZEB-RENDER"), "ZEB-RENDER");
  // Rendered with the field's new value, and rasterised.
  const QString rendered = c.ask("ZEB-RENDERED?");
  EXPECT_TRUE(rendered.startsWith("ZEB-RENDERED ") && rendered.endsWith(",0") && rendered != "ZEB-RENDERED 0,0")
      << rendered.toStdString();
  const QByteArray used = read(labels() + "Example/tv_descr.used");
  EXPECT_TRUE(used.contains("badge = none\r\n")) << used.toStdString();
  const QString temp = labels() + "Example/temp/";
  EXPECT_TRUE(QFileInfo::exists(temp + "temp.image"));

  check_long(run_long(c, "ZEB-LOAD"), "ZEB-LOAD");
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", temp);
  const QString loaded = c.ask("ZEB-LOADED?");
  EXPECT_TRUE(loaded.startsWith("ZEB-LOADED ") && loaded.endsWith(",0")) << loaded.toStdString();
  EXPECT_EQ(owner().state().options.Unattended, workspace::UnattendedCode::kInteractive);
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  // The controller's run asked the operator nothing.
  EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();

  testsupport::pump_for(300);
  EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-controlled-load")).isEmpty());
  window->btnSETUP_Click();
  testsupport::pump_for(300);
  EXPECT_TRUE(mainwindow::control_part(*window)->txtCONTOL_STATE->text().contains("ZEB-LOADED?"))
      << mainwindow::control_part(*window)->txtCONTOL_STATE->text().toStdString();
  // Under the control's state, the automatic import's label (set at
  // start-up, the control on).
  EXPECT_EQ(window->txtIMPORT_AUTO_STATE->text(), workspace::MSG(workspace::msg::kAutomaticImportNotUsed));
  EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-controlled-setup")).isEmpty());
  sim->stop();
}

// The overlay's settings cannot be written (a folder stands under the name
// of its fields file): the controller's save is an error, the operator's
// save says so, the settings stay marked unsaved, nothing is rendered from
// them and closing the program asks first. Once the file can be written,
// the save goes through.
TEST_F(ControlledProgramTest, AFailedSaveOfTheSettingsIsAnErrorEverywhere) {
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(c.ask("ZEB-SETLIST 1,2"), "ZEB-SETSEL 1,2");
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  const QString fields = labels() + "Example/fields.ini";
  ASSERT_TRUE(QFile::remove(fields));
  ASSERT_TRUE(QDir().mkpath(fields));

  EXPECT_EQ(c.ask("ZEB-SAVE-SETTINGS"), "ZEB-SAVE-SETTINGS ERR 42 - Disk/file read/write error");
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();  // the controller's failure is its reply

  QTest::mouseClick(mainwindow::fields_part(*window)->cmdSAVEITEMS, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(workspace::MSG(workspace::msg::kDiskFileReadWrite))) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains(fields)) << asked[0].toStdString();
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());

  // A render from the controller does not start on settings not on disk.
  // It ends as a failed render with its reason.
  c.send("ZEB-RENDER");
  const QString notSaved = "ZEB-RENDER ERR 27 - failed: the overlay's settings could not be saved";
  EXPECT_TRUE(testsupport::pump_until([&] { return c.lines.contains(notSaved); }, 60000))
      << c.lines.join('\n').toStdString();
  EXPECT_FALSE(c.lines.contains("ZEB-RENDER 0,FINISHED"));
  EXPECT_EQ(mainwindow::load_part(*window)->render_command().last_outcome(), pipeline::RenderOutcome::kNotSaved);
  EXPECT_FALSE(QFileInfo::exists(labels() + "Example/tv_descr.used"));
  const QString rendered = c.ask("ZEB-RENDERED?");
  EXPECT_TRUE(rendered.startsWith("ZEB-RENDERED ") && rendered.endsWith(",1")) << rendered.toStdString();

  // Closing with the unsaved settings asks; the operator stays.
  asked.clear();
  answer = workspace::Answer::kCancel;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(asked, QStringList({workspace::MSG(workspace::msg::kChangedButNotSaved)}));

  ASSERT_TRUE(QDir(fields).removeRecursively());
  EXPECT_EQ(c.ask("ZEB-SAVE-SETTINGS"), "ZEB-SAVE-SETTINGS OK");
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  EXPECT_TRUE(read(fields).contains("Selected = 2"));
}

// The example overlay, loaded once into a simulated machine, then moved
// onto a small disk of its own that has no room for its frames: the
// controller's render and load each end as a failure with the reason (never
// 0,FINISHED), ZEB-RENDERED? gives the failed render's time with its error
// and ZEB-LOADED? no good load; the window shows the failed render and no
// longer shows the machine's earlier load as good; the overlay's files stay
// as they were.
TEST_F(ControlledProgramTest, ARenderAndALoadOntoAFullDiskFailWithTheirReason) {
  const std::unique_ptr<kxsim::Simulator> sim = example_machine();
  ASSERT_NE(sim, nullptr);
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  // The example's template draws noise, whose frame does not compress.
  psdwriter::Document noise;
  noise.width = 640;
  noise.height = 360;
  noise.layers.push_back(psdwriter::noise_layer("noise", 640, 360));
  ASSERT_TRUE(write_example_template(noise));
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");
  c.send("ZEB-LOAD");
  ASSERT_TRUE(testsupport::pump_until([&] { return c.lines.contains("ZEB-LOAD 0,FINISHED"); }, 240000))
      << c.lines.join('\n').toStdString();
  const QString loadedBefore = c.ask("ZEB-LOADED?");
  ASSERT_TRUE(loadedBefore.endsWith(",0")) << loadedBefore.toStdString();
  const QString renderedBefore = c.ask("ZEB-RENDERED?");
  ASSERT_TRUE(renderedBefore.endsWith(",0")) << renderedBefore.toStdString();
  qint64 frameBytes = 0;
  const QString overlay = labels() + "Example";
  for (const QFileInfo& f : QDir(overlay).entryInfoList({"*.png"}, QDir::Files)) frameBytes += f.size();
  ASSERT_GT(frameBytes, 512 << 10);

  // The overlay's files without its frames on a small disk; a little room
  // left, less than the frames need.
  const QString aside = root() + "aside";
  ASSERT_EQ(QProcess::execute("cp", {"-a", overlay, aside}), 0);
  testsupport::SmallDisk disk(overlay, 8 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  ASSERT_EQ(QProcess::execute("cp", {"-a", aside + "/.", overlay}), 0);
  for (const QString& name : QDir(overlay).entryList({"*.png", "*.times"}, QDir::Files))
    QFile::remove(overlay + "/" + name);
  const QStringList kept = {"fields.ini",      "programme.ini",    "bind.ini",
                            "temp/temp.image", "temp/temp.markup", "temp/pellamexample-sim.end.state"};
  QMap<QString, QByteArray> before;
  for (const QString& name : kept) before[name] = read(overlay + "/" + name);
  ASSERT_TRUE(disk.leave_free("filler", 256 << 10));

  c.send("ZEB-RENDER");
  auto notice = [&](const QString& word) {
    QString found;
    testsupport::pump_until(
        [&] {
          for (const QString& line : c.lines) {
            if (line.startsWith(word + " ") && !line.endsWith(" 1,STARTED") && !line.endsWith(" ERR 24")) found = line;
          }
          return !found.isEmpty();
        },
        240000);
    c.lines.clear();
    return found;
  };
  const QString rendered = notice("ZEB-RENDER");
  EXPECT_TRUE(rendered.startsWith("ZEB-RENDER ERR 27 - failed: 3000 cannot write ./")) << rendered.toStdString();
  EXPECT_TRUE(rendered.endsWith(".png: Disk full")) << rendered.toStdString();
  const QString renderedAfter = c.ask("ZEB-RENDERED?");
  EXPECT_TRUE(renderedAfter.endsWith(",1") && renderedAfter.mid(13, 19) > renderedBefore.mid(13, 19))
      << renderedBefore.toStdString() << " then " << renderedAfter.toStdString();
  QListWidget* list = mainwindow::load_part(*window)->lstRENDERED;
  ASSERT_GE(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().endsWith(workspace::MSG(workspace::msg::kRenderingFailed)))
      << list->item(0)->text().toStdString();
  EXPECT_TRUE(list->item(1)->text().endsWith(": Disk full")) << list->item(1)->text().toStdString();

  // The load renders again (the frames are gone) and fails for the same reason.
  c.send("ZEB-LOAD");
  const QString loaded = notice("ZEB-LOAD");
  EXPECT_TRUE(loaded.startsWith("ZEB-LOAD ERR 27 - failed: the load failed: 3000 cannot write ./"))
      << loaded.toStdString();
  EXPECT_EQ(c.ask("ZEB-LOADED?"), "ZEB-LOADED 0,-1");
  const QString done = mainwindow::load_part(*window)->txtDONE->text();
  EXPECT_FALSE(done.startsWith(workspace::MSG(workspace::msg::kLoadedAll).section('|', 0, 0))) << done.toStdString();
  EXPECT_EQ(owner().state().options.Unattended, workspace::UnattendedCode::kInteractive);
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
  for (const QString& name : kept) EXPECT_EQ(read(overlay + "/" + name), before[name]) << name.toStdString();
  testsupport::pump_for(300);
  EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-controlled-full-disk")).isEmpty());
  sim->stop();
}

// A machine that takes the files but refuses the playback start: the
// controller's load-and-play ends as a failure naming the machine and its
// reply, ZEB-LOADED? gives no good load and the window no good load.
TEST_F(ControlledProgramTest, ALoadWhosePlaybackStartIsRefusedFails) {
  kxsim::Options o;
  kxsim::MachineOptions m;
  m.address = "127.0.0.2";
  m.profile.model = "KX-400";
  m.profile.outputs = 1;
  m.faults.refuse = {"Y 0,150,1"};
  o.machines.push_back(m);
  kxsim::Simulator sim(o);
  ASSERT_TRUE(sim.start());
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = example-sim", "Comment = Simulated KX machine",
                              "Group = kx_1", QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(sim.port())}));
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");
  c.send("ZEB-LOAD-PLAY");
  const QString refused =
      "ZEB-LOAD-PLAY ERR 27 - failed: the load failed: example-sim: playback not started, the machine refused the "
      "start request: ~01@ERR 003 Y 0,150,1,0";
  // Pellam's time of the refusal follows.
  const auto over = [&] { return !c.lines.filter(QRegularExpression("^ZEB-LOAD-PLAY (0,FINISHED|ERR 27)")).isEmpty(); };
  ASSERT_TRUE(testsupport::pump_until(over, 240000)) << c.lines.join('\n').toStdString();
  EXPECT_EQ(c.lines.filter(refused + " ").size(), 1) << c.lines.join('\n').toStdString();
  mainwindow_test::expect_loaded(sim, "127.0.0.2", labels() + "Example/temp/");  // the files went in
  EXPECT_EQ(c.ask("ZEB-LOADED?"), "ZEB-LOADED 0,-1");
  const QString done = mainwindow::load_part(*window)->txtDONE->text();
  EXPECT_FALSE(done.startsWith(workspace::MSG(workspace::msg::kLoadedAll).section('|', 0, 0))) << done.toStdString();
  sim.stop();
}

// A controller's load works on the overlay it was asked for, whatever
// reaches the window meanwhile: the operator's clicks on another overlay in
// the tree, from the request's acceptance (before the deferred start) to the
// end of the load, and the controller's own choice of that overlay, which is
// answered as busy. The frames and bank files land in the loaded overlay's
// folder alone; afterwards the other overlay opens.
TEST_F(ControlledProgramTest, ALoadStaysOnItsOverlayWhateverSelectsAnotherMeanwhile) {
  const std::unique_ptr<kxsim::Simulator> sim = example_machine();
  ASSERT_NE(sim, nullptr);
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  const QString example = labels() + "Example/";
  const QString second = labels() + "Second/";
  ASSERT_TRUE(QDir().mkpath(second));
  for (const QString& name : QDir(example).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(example + name, second + name));
  mainwindow::TreePart* tree = mainwindow::tree_part(*window);
  tree->fill_tree(QString());
  const QStringList secondFiles = QDir(second).entryList(QDir::Files);
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");
  window->btnSELECT_Click();
  ASSERT_TRUE(tree->TreeView1->isEnabled());
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItemIterator it(tree->TreeView1); *it; ++it)
    if ((*it)->text(0) == "Second") item = *it;
  ASSERT_NE(item, nullptr);

  bool over = false;
  int clicks = 0;
  int enabled = 0;
  QTimer poll;
  poll.setInterval(150);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Clicks while the program is busy with the load (from its acceptance).
    if (over || owner().state().control.AppState != workspace::AppStateCode::kBusyRenderLoad) return;
    ++clicks;
    if (tree->TreeView1->isEnabled()) ++enabled;
    QTest::mouseClick(tree->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->TreeView1->visualItemRect(item).center());
    if (clicks == 3) c.send("ZEB-OVERLAY \"Second\"");  // before the deferred start
  });
  const int first = c.lines.size();
  c.send("ZEB-LOAD");
  ASSERT_TRUE(testsupport::pump_until([&] { return c.lines.size() > first; }, 10000));
  poll.start();
  const auto loadEnded = [&] {
    for (const QString& line : c.lines.mid(first))
      if (line.startsWith("ZEB-LOAD ") && line != "ZEB-LOAD 1,STARTED") return true;
    return false;
  };
  ASSERT_TRUE(testsupport::pump_until(loadEnded, 240000)) << c.lines.join('\n').toStdString();
  over = true;
  poll.stop();
  const QStringList replies = c.lines.mid(first);
  EXPECT_EQ(replies,
            QStringList({"ZEB-LOAD 1,STARTED", "ERR 6 - application can not execute commands while in non-idle mode",
                         "ZEB-LOAD 0,FINISHED"}));
  EXPECT_GE(clicks, 5);
  EXPECT_EQ(enabled, 0) << "the tree was enabled at " << enabled << " of " << clicks << " clicks";
  EXPECT_EQ(owner().state().overlay.OverlayFolder, example);
  EXPECT_EQ(c.ask("ZEB-OVERLAY?"), "ZEB-OVERLAY \"Example\"");
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", example + "temp/");
  EXPECT_EQ(QDir(second).entryList(QDir::Files), secondFiles);
  EXPECT_FALSE(QFileInfo::exists(second + "temp"));

  // Idle again, the tree and the controller open the other overlay.
  ASSERT_TRUE(testsupport::pump_until([&] { return tree->TreeView1->isEnabled(); }, 5000));
  QTest::mouseClick(tree->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree->TreeView1->visualItemRect(item).center());
  EXPECT_EQ(owner().state().overlay.OverlayFolder, second);
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  sim->stop();
}

// A NUL in a field's text from the controller: the field keeps the text the
// reply names, and no file of the overlay holds a NUL. A descriptor that an
// earlier run left with a NUL in a field's line loses that line alone: after
// a restart the overlay opens with its template and renders.
TEST_F(ControlledProgramTest, ANulInAFieldsTextNeverMakesTheOverlayUnopenable) {
  const std::unique_ptr<kxsim::Simulator> sim = example_machine();
  ASSERT_NE(sim, nullptr);
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  const QString example = labels() + "Example/";
  {
    Controller c;
    ASSERT_TRUE(c.connect_to(port));
    EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
    EXPECT_EQ(c.ask(QByteArray("ZEB-SETTEXT 2,\"before\0after\"", 28)), "ZEB-SETTEXT 2,\"before\"");
    EXPECT_EQ(c.ask("ZEB-SAVE-SETTINGS"), "ZEB-SAVE-SETTINGS OK");
  }
  const workspace::OverlayField& title = owner().state().fields.OverlayFields[2];
  EXPECT_EQ(title.Texts[title.Selected], "before");
  for (const char* name : {"fields.ini", "tv_descr.ini"}) {
    const QByteArray bytes = read(example + name);
    EXPECT_FALSE(bytes.contains('\0')) << name;
    EXPECT_TRUE(bytes.contains(" = before\r\n")) << name << ": " << bytes.toStdString();
  }
  // The descriptor as an earlier run left it: its title line holds a NUL.
  QByteArray damaged = read(example + "tv_descr.ini");
  damaged.replace(" = before\r\n", QByteArray(" = before\0after\r\n", 17));
  ASSERT_TRUE(write(example + "tv_descr.ini", damaged));

  ASSERT_TRUE(window->close());
  restart(QStringLiteral("/c:1"));
  ASSERT_TRUE(open());
  mainwindow::ControlPart* part = mainwindow::control_part(*window);
  ASSERT_TRUE(testsupport::pump_until([&] { return part->server().listening(); }, 5000));
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(owner().state().overlay.TemplateName.toLower(), "example");
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");
  c.send("ZEB-RENDER");
  const auto over = [&] { return !c.lines.filter(QRegularExpression("^ZEB-RENDER (0,FINISHED|ERR)")).isEmpty(); };
  ASSERT_TRUE(testsupport::pump_until(over, 240000)) << c.lines.join('\n').toStdString();
  EXPECT_TRUE(c.lines.contains("ZEB-RENDER 0,FINISHED")) << c.lines.join('\n').toStdString();
  for (const char* name : {"fields.ini", "tv_descr.ini", "tv_descr.used"}) {
    const QByteArray bytes = read(example + name);
    EXPECT_FALSE(bytes.contains('\0')) << name;
    EXPECT_TRUE(bytes.contains(" = before\r\n")) << name << ": " << bytes.toStdString();
  }
  sim->stop();
}

// The process id of KX-Pictor working in `folder`, 0 when none does there.
qint64 pictor_working_in(const QString& folder) {
  const QString wanted = QFileInfo(folder).canonicalFilePath();
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!pid.front().isDigit()) continue;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "KX-Pictor") continue;
    if (QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath() == wanted) return pid.toLongLong();
  }
  return 0;
}

// KX-Pictor killed in the middle of a controller's load: it leaves its last
// stage beside the end state its batch then writes for it. The load ends at
// once as failed, its reason saying what happened, in the controller's
// notice and in the window, long before the wait's time-out.
TEST_F(ControlledProgramTest, AKilledKxPictorEndsTheLoadAtOnceWithItsReason) {
  const std::unique_ptr<kxsim::Simulator> sim = example_machine();
  ASSERT_NE(sim, nullptr);
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  // A template whose frames take KX-Pictor a while: 30 frames of noise.
  psdwriter::Document heavy;
  heavy.width = 960;
  heavy.height = 540;
  std::vector<psdwriter::FrameEntry> frames;
  std::vector<psdwriter::LayerState> states;
  for (int f = 1; f <= 30; ++f) {
    frames.push_back({f, 10});
    psdwriter::LayerState s;
    s.frames = {f};
    s.dx = f;
    states.push_back(s);
  }
  heavy.resources = {psdwriter::animation_resource(frames)};
  psdwriter::Layer noise = psdwriter::noise_layer("noise", 960, 540);
  noise.blocks.push_back(psdwriter::frame_state_block(states));
  heavy.layers.push_back(noise);
  ASSERT_TRUE(write_example_template(heavy));
  const QString example = labels() + "Example/";
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");

  // Killed once it has written a stage of its own (a percentage).
  QString stageLeft;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!stageLeft.isEmpty()) return;
    const QStringList stages = QDir(example).entryList({"pictor.[0-9]*.state"}, QDir::Files);
    if (stages.isEmpty()) return;
    const qint64 pid = pictor_working_in(example);
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return;
    stageLeft = stages.first();
  });
  poll.start();
  const int first = c.lines.size();
  c.send("ZEB-LOAD");
  const auto loadEnded = [&] {
    for (const QString& line : c.lines.mid(first))
      if (line.startsWith("ZEB-LOAD ") && line != "ZEB-LOAD 1,STARTED") return true;
    return false;
  };
  ASSERT_TRUE(testsupport::pump_until(loadEnded, 120000)) << c.lines.join('\n').toStdString();
  poll.stop();
  ASSERT_FALSE(stageLeft.isEmpty()) << "KX-Pictor ended before it could be killed";
  // The killed child's last stage stays beside the batch's end state.
  EXPECT_EQ(QDir(example).entryList({"pictor.*.state"}, QDir::Files).size(), 2)
      << QDir(example).entryList({"*.state"}, QDir::Files).join(' ').toStdString();
  const QString unfinished = workspace::MSG(workspace::msg::kPictorEndedUnfinished);
  EXPECT_EQ(c.lines.mid(first),
            QStringList({"ZEB-LOAD 1,STARTED", "ZEB-LOAD ERR 27 - failed: the load failed: " + unfinished}));
  const QString rendered = c.ask("ZEB-RENDERED?");
  EXPECT_TRUE(rendered.endsWith(",1")) << rendered.toStdString();
  QListWidget* list = mainwindow::load_part(*window)->lstRENDERED;
  ASSERT_GE(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().endsWith(workspace::MSG(workspace::msg::kRenderingFailed)))
      << list->item(0)->text().toStdString();
  EXPECT_EQ(list->item(1)->text(), unfinished);
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  testsupport::pump_for(300);
  EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-killed-renderer")).isEmpty());
  sim->stop();
}

// What a controller changes reaches the open window through the owner's
// announcements alone: the field panel shows the new text and the new
// choice, while the text the operator is typing in a field's box stays
// there, and the overlay panel lists the machine just bound.
TEST_F(ControlledProgramTest, TheControllersChangesShowInTheOpenWindow) {
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = wall-a", "Comment = Wall A", "Group = kx_1",
                              "IP Settings = 127.0.0.2:9 TCP 0", "", "Machine = wall-b", "Comment = Wall B",
                              "Group = kx_2", "IP Settings = 127.0.0.3:9 TCP 0"}));
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  Controller c;
  ASSERT_TRUE(c.connect_to(port));
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  ASSERT_TRUE(mainwindow::fields_part(*window)->lstITEM[0]->isVisible());
  ASSERT_TRUE(mainwindow::fields_part(*window)->cmbITEM[1]->isVisible());
  EXPECT_EQ(mainwindow::fields_part(*window)->lstITEM[0]->currentText(), "new");
  EXPECT_EQ(mainwindow::fields_part(*window)->cmbITEM[1]->currentText(), "Evening news");
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  EXPECT_TRUE(mainwindow::tree_part(*window)->txtBOUND[0]->isHidden());  // two machines, none bound

  EXPECT_EQ(c.ask("ZEB-SETTEXT 2,\"Late news\""), "ZEB-SETTEXT 2,\"Late news\"");
  EXPECT_EQ(mainwindow::fields_part(*window)->cmbITEM[1]->currentText(), "Late news");
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());

  // The operator types a title; the controller switches the badge off
  // meanwhile. The typed title stays in its box and is the field's once
  // confirmed.
  mainwindow_test::click(mainwindow::fields_part(*window)->cmbITEM[1]);
  mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit()->selectAll();
  QTest::keyClicks(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), "Weather");
  EXPECT_EQ(c.ask("ZEB-SETLIST 1,2"), "ZEB-SETSEL 1,2");
  EXPECT_EQ(mainwindow::fields_part(*window)->lstITEM[0]->currentText(), "none");
  EXPECT_EQ(mainwindow::fields_part(*window)->cmbITEM[1]->currentText(), "Weather");
  QTest::keyClick(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), Qt::Key_Return);
  const workspace::OverlayField& title = owner().state().fields.OverlayFields[2];
  EXPECT_EQ(title.Texts[title.Selected], "Weather");
  EXPECT_EQ(owner().state().fields.OverlayFields[1].Selected, 2);

  EXPECT_EQ(c.ask("ZEB-BIND wall-b"), "ZEB-BIND wall-b");
  EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[0]->isHidden());
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[0]->text(), "wall-b");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[0]->toolTip(), "Wall B");
  EXPECT_TRUE(mainwindow::tree_part(*window)->txtBOUND[1]->isHidden());
  EXPECT_EQ(c.ask("ZEB-BIND wall-a wall-b"), "ZEB-BIND wall-a wall-b");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[0]->text(), "wall-a");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[1]->text(), "wall-b");
  EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[1]->isHidden());
}

// The port changed in "Setup External control...": Ctrl+A and the new
// number typed over the old one, OK; the server listens on the new port at
// its next step (the controller on the old one is dropped), as the operator
// who closed the window with OK expects, without switching it off and on.
TEST_F(ControlledProgramTest, ANewPortTypedInTheSettingsWindowIsTheServersOnOk) {
  const quint16 port = open_with_control();
  ASSERT_NE(port, 0);
  const quint16 next = mainwindow_test::free_port();
  ASSERT_NE(next, 0);
  ASSERT_NE(next, port);
  mainwindow::ControlPart* part = mainwindow::control_part(*window);
  Controller old;
  ASSERT_TRUE(old.connect_to(port));
  EXPECT_EQ(old.ask("#"), "OK");
  mainwindow_test::click(window->btnSETUP);

  bool shown = false;
  QString typed;
  mainwindow_test::on_modal(
      "frmSETUP_EXT_CONTROL",
      [&](QWidget* modal) {
        auto* box = modal->findChild<QLineEdit*>("txtCONTROL_PORT");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::number(port));
        mainwindow_test::click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(next));
        typed = box->text();
        mainwindow_test::shot(modal, "zeb-setup-external-control-port");
        mainwindow_test::click(modal->findChild<QPushButton*>("cmdOK"));
      },
      shown);
  mainwindow_test::click(part->cmdSETUP_EXT_CONTROL);
  ASSERT_TRUE(shown);
  EXPECT_EQ(typed, QString::number(next));
  EXPECT_EQ(owner().state().startup.ControlPort, next);
  ASSERT_TRUE(
      testsupport::pump_until([&] { return part->server().listening() && part->server().port() == next; }, 5000));
  EXPECT_TRUE(part->chkCONTROL_ENABLE->isChecked());
  Controller c;
  ASSERT_TRUE(c.connect_to(next));
  EXPECT_EQ(c.ask("#"), "OK");
  Controller late;
  EXPECT_FALSE(late.connect_to(port)) << "nothing listens on the old port";

  // The window closed again without a change keeps the server as it is.
  mainwindow_test::on_modal(
      "frmSETUP_EXT_CONTROL", [&](QWidget* modal) { mainwindow_test::click(modal->findChild<QPushButton*>("cmdOK")); },
      shown);
  mainwindow_test::click(part->cmdSETUP_EXT_CONTROL);
  testsupport::pump_for(300);
  EXPECT_EQ(part->server().port(), next);
  EXPECT_EQ(c.ask("#"), "OK");
}

// An identifier pasted into "Setup External control..." keeps its first 20
// characters when the box is left, a character beyond the basic plane
// counting as one and never cut in two, as the start-up file's reader keeps
// it; the box takes typed characters up to 20 characters, however many
// UTF-16 units they are.
TEST_F(ControlledProgramTest, TheIdentifierBoxKeepsTwentyCharactersAndNeverHalfOfOne) {
  ASSERT_TRUE(open());
  mainwindow::ControlPart* part = mainwindow::control_part(*window);
  mainwindow_test::click(window->btnSETUP);
  const QString smile = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
  const QString pasted = QString(19, QLatin1Char('s')) + smile + QStringLiteral("tail");
  QString smiles;  // ten characters, twenty units
  for (int i = 0; i < 10; ++i) smiles += smile;
  QString left, withTyped;
  bool shown = false;
  mainwindow_test::on_modal(
      "frmSETUP_EXT_CONTROL",
      [&](QWidget* modal) {
        auto* box = modal->findChild<QLineEdit*>("txtCONTROL_SN");
        ASSERT_NE(box, nullptr);
        // The operator's click makes the window the active one (there is no
        // window manager to do it), so that Tab leaves the box.
        modal->activateWindow();
        ASSERT_TRUE(testsupport::pump_until([&] { return modal->isActiveWindow(); }, 10000));
        // The box's own menu pastes over the selected text.
        const auto paste = [&](const QString& text) {
          QApplication::clipboard()->setText(text);
          box->setFocus();
          box->selectAll();
          const QPoint at = box->rect().center();
          QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
          QApplication::sendEvent(box, &menuEvent);
          QMenu* menu = nullptr;
          ASSERT_TRUE(testsupport::pump_until(
              [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000));
          QAction* action = nullptr;
          for (QAction* a : menu->actions()) {
            if (a->text().contains("Paste")) action = a;
          }
          ASSERT_NE(action, nullptr);
          ASSERT_TRUE(action->isEnabled());
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
          testsupport::pump_until([&] { return QApplication::activePopupWidget() == nullptr; }, 5000);
        };
        ASSERT_NO_FATAL_FAILURE(paste(pasted));
        QTest::keyClick(box, Qt::Key_Tab);  // leaves the box
        left = box->text();
        // The box reached by Tab holds its whole text selected, as a box
        // reached by Tab does on the desktop: typing replaces the list.
        auto* allowed = modal->findChild<QLineEdit*>("txtCONTROL_ALLOWED");
        ASSERT_NE(allowed, nullptr);
        const QString allowedList = allowed->text();
        EXPECT_TRUE(allowed->hasFocus());
        EXPECT_FALSE(allowedList.isEmpty());
        EXPECT_EQ(allowed->selectedText(), allowedList);
        mainwindow_test::shot(modal, "zeb-setup-external-control-identifier");
        ASSERT_NO_FATAL_FAILURE(paste(smiles));
        // Left without typing, it keeps its list and shows no selection.
        EXPECT_EQ(allowed->text(), allowedList);
        EXPECT_FALSE(allowed->hasSelectedText());
        QTest::keyClicks(box, "abc");
        withTyped = box->text();
        mainwindow_test::shot(modal, "zeb-setup-external-control-identifier-typed");
        mainwindow_test::click(modal->findChild<QPushButton*>("cmdOK"));
      },
      shown);
  mainwindow_test::click(part->cmdSETUP_EXT_CONTROL);
  ASSERT_TRUE(shown);
  EXPECT_EQ(left.toStdString(), pasted.left(21).toStdString());
  EXPECT_EQ(withTyped.toStdString(), (smiles + "abc").toStdString());
  EXPECT_EQ(owner().state().startup.ControlSN.toStdString(), (smiles + "abc").toStdString());
}

}  // namespace
