// The machine-type catalogue: which file is read, every key and its number
// rules, damaged and missing files, the look-ups by model and by group, and
// the catalogue the build installs.

#include <QFile>
#include <QObject>

#include <vector>

#include "setup/devices/machine_types.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/setup/devices/devices_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using namespace devices;
using workspace_test::crlf;

// Checks how catalogue files become the list of machine types in the device state, and how that
// list is searched. Most tests write a file into the program folder, call restore_KXmachs and read
// the list through types(). Entries count from 1, which leaves 0 free as the look-ups' answer for
// no match. A further restore replaces the list, so one test can go through several files. The
// last test leaves the fixture aside and reads the catalogue in the build folder.
class MachineTypesTest : public devices_test::DevicesTest {
 protected:
  // Has to run before restore_KXmachs, which reads the file. The ANSI case goes past this helper
  // and writes its bytes raw.
  void catalogue(const QString& name, const QStringList& lines, bool bom = false) {
    write(programFolder() + name, crlf(lines, bom));
  }
  const common::List<devices::KXmachType>& types() { return deviceState.state().KXmachTypes; }
};

TEST_F(MachineTypesTest, EveryKeyWithItsNumberRules) {
  // A machinename line opens a type and the keys after it fill that type, in upper or lower case.
  // The noutputs = 9 on top comes before the first machinename, so it reaches no type, and the
  // unknown key colour is passed over.
  catalogue("KX-Machines-Setup.ini", {"; a comment",
                                      "noutputs = 9",
                                      "MachineName = Alpha",
                                      "internal_name = A-1; a_one",
                                      "picture = a.png",
                                      "brief = short",
                                      "description = long text",
                                      "maxresolution = 3840 2160",
                                      "noutputs = 2.6",
                                      "default_ip = 10.0.0.1:5000 TCP",
                                      "edid_type = 0 first",
                                      "edid_type = 1 second",
                                      "edid_type=255 copy",
                                      "output_stacking = 70000",
                                      "colour = red",
                                      "machinename=Beta",
                                      "noutputs = 0",
                                      "maxresolution = 1920",
                                      "output_stacking = x",
                                      "machinename",
                                      "noutputs = 4 outputs",
                                      "maxresolution = 10000 100",
                                      "machinename = Delta",
                                      "noutputs = 20",
                                      "noutputs = 2.5"});
  restore_KXmachs(*stateOwner, deviceState);
  // The machinename line without an equals sign still opens a type, with an empty name, so there
  // are four.
  ASSERT_EQ(types().count(), 4);
  const devices::KXmachType& a = types()[1];
  EXPECT_EQ(a.machinename, "Alpha");
  // A semicolon heads a comment line, but inside a value it is kept: the look-ups need it to part
  // the names of a type.
  EXPECT_EQ(a.internal_name, "A-1; a_one");
  EXPECT_EQ(a.picture, "a.png");
  EXPECT_EQ(a.brief, "short");
  EXPECT_EQ(a.description, "long text");
  EXPECT_EQ(a.max_width, 3840);
  EXPECT_EQ(a.max_height, 2160);
  // 2.6 goes to the nearest whole number and is not cut to 2.
  EXPECT_EQ(a.noutputs, 3);
  EXPECT_EQ(a.default_ip, "10.0.0.1:5000 TCP");
  ASSERT_EQ(a.edid_type.count(), 3);
  // Repeated edid_type lines add up in file order, where a repeated noutputs keeps its last value.
  EXPECT_EQ(a.edid_type[3], "255 copy");
  // 70000 is held to 65535, the most that 16 unsigned bits hold.
  EXPECT_EQ(a.output_stacking, 65535);
  const devices::KXmachType& b = types()[2];
  EXPECT_EQ(b.noutputs, 1);
  EXPECT_EQ(b.max_width, 1920);
  // 1920 alone gives no height, which then reads as 480.
  EXPECT_EQ(b.max_height, 480);
  EXPECT_EQ(b.output_stacking, 0);
  EXPECT_EQ(b.edid_type.count(), 0);
  EXPECT_EQ(b.default_ip, "192.168.1.100:5000 TCP");  // the settings' default address and port
  EXPECT_EQ(types()[3].machinename, "");
  // The number at the front counts and the word after it is dropped.
  EXPECT_EQ(types()[3].noutputs, 4);
  // 10000 by 100 breaks both limits: the width comes down to 8192 and the height goes up to 480.
  EXPECT_EQ(types()[3].max_width, 8192);
  EXPECT_EQ(types()[3].max_height, 480);
  EXPECT_EQ(types()[4].noutputs, 2);  // 20 gives 16, then 2.5 gives 2
}

TEST_F(MachineTypesTest, TheLanguageFileWinsOverTheGeneralOne) {
  catalogue("KX-Machines-Setup.ini", {"machinename = General"});
  catalogue("kx-machines-setup_en.ini", {QString::fromUtf8("machinename = Englisch \xc3\xa4")}, true);
  restore_KXmachs(*stateOwner, deviceState);
  // Both files exist, so a count of 1 shows that one is chosen and the two are not merged.
  ASSERT_EQ(types().count(), 1);
  EXPECT_EQ(types()[1].machinename, QString::fromUtf8("Englisch \xc3\xa4"));
  // There is no file for DE, so the next restore falls back to the general one.
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.Tongue = "DE"; });
  restore_KXmachs(*stateOwner, deviceState);
  ASSERT_EQ(types().count(), 1);
  EXPECT_EQ(types()[1].machinename, "General");
  // ANSI without a mark.
  write(programFolder() + "KX-Machines-Setup.ini", QByteArray("machinename = Caf\xe9\r\n"));
  restore_KXmachs(*stateOwner, deviceState);
  // Byte E9 before a line end is not valid UTF-8, so the letter survives only if the file is read
  // as ANSI.
  EXPECT_EQ(types()[1].machinename, QString::fromUtf8("Caf\xc3\xa9"));
}

TEST_F(MachineTypesTest, MissingOrDamagedFilesLeaveWhatCouldBeRead) {
  restore_KXmachs(*stateOwner, deviceState);
  EXPECT_EQ(types().count(), 0);
  // The damaged line is skipped by itself: One keeps its 2 outputs and Two after it is still read.
  write(programFolder() + "KX-Machines-Setup.ini",
        QByteArray(
            "machinename = One\r\nnoutputs = 2\r\n\x01\x02\xff garbage without equals\r\nmachinename = Two\r\n"));
  restore_KXmachs(*stateOwner, deviceState);
  ASSERT_EQ(types().count(), 2);
  EXPECT_EQ(types()[1].noutputs, 2);
  // The file has to go first, since mkpath cannot make a folder where a file of that name stands.
  QFile::remove(programFolder() + "KX-Machines-Setup.ini");
  QDir().mkpath(programFolder() + "KX-Machines-Setup.ini");  // a folder of that name
  restore_KXmachs(*stateOwner, deviceState);
  // A catalogue that cannot be read empties the list; the two types from before do not stay
  // behind.
  EXPECT_EQ(types().count(), 0);
}

// The reader leaves the state alone; restore_KXmachs puts its value in place
// and then announces it once.
TEST_F(MachineTypesTest, TheReaderReturnsTheTypesAndTheRestoreAnnouncesThem) {
  catalogue("KX-Machines-Setup.ini", {"machinename = One", "machinename = Two"});
  const common::List<devices::KXmachType> read =
      read_k_xmachs(catalogue_path(stateOwner->state()), stateOwner->state().settings);
  ASSERT_EQ(read.count(), 2);
  EXPECT_EQ(read[2].machinename, "Two");
  EXPECT_EQ(types().count(), 0);
  // Both signals write here and are told apart by number: an Aspect gives its negative, a
  // WholeState a hundred times its value plus the count of types at that moment.
  std::vector<int> heard;
  QObject listener;
  QObject::connect(stateOwner.get(), &workspace::StateOwner::changed, &listener,
                   [&](workspace::Aspect a) { heard.push_back(-static_cast<int>(a)); });
  deviceState.follow(&listener,
                     [&](workspace::WholeState a) { heard.push_back(static_cast<int>(a) * 100 + types().count()); });
  restore_KXmachs(*stateOwner, deviceState);
  // A single entry means the workspace owner announced nothing. The 2 in it means the types were
  // in place before the announcement.
  EXPECT_EQ(heard, std::vector<int>({static_cast<int>(workspace::WholeState::kWhole) * 100 + 2}));
}

TEST_F(MachineTypesTest, TypesByModelAndByGroup) {
  catalogue("KX-Machines-Setup.ini", {"machinename = Small", "internal_name = KX-100; kx100", "machinename = Under",
                                      "internal_name = KX_400", "machinename = Plain", "internal_name = KX",
                                      "machinename = Other", "internal_name = m-100 ;  SpecialCam "});
  restore_KXmachs(*stateOwner, deviceState);
  EXPECT_EQ(type_for_model(types(), "KX100"), 1);
  EXPECT_EQ(type_for_model(types(), " kx-100 "), 1);
  EXPECT_EQ(type_for_model(types(), "SPECIALCAM"), 4);
  // A model has to match a whole name; KX-1 is just the start of KX-100.
  EXPECT_EQ(type_for_model(types(), "KX-1"), 0);
  EXPECT_EQ(type_for_model(types(), ""), 0);
  // A Group made of the model, "_" and the rest; a model holding "_" keeps its type.
  EXPECT_EQ(type_for_group(types(), "KX_400_039_20170305070409"), 2);
  // Plain's KX fits before the first underscore too, yet the longer KX_400 wins.
  EXPECT_EQ(type_for_group(types(), "KX_400_CAM20170305070409"), 2);
  EXPECT_EQ(type_for_group(types(), "kx_039_20170305070409"), 3);
  EXPECT_EQ(type_for_group(types(), "M-100"), 4);
  // KX-100 starts this Group, but a 0 follows it and not an underscore, so it is no match.
  EXPECT_EQ(type_for_group(types(), "KX-1000_A_1"), 0);
  EXPECT_EQ(type_for_group(types(), ""), 0);
}

// A misspelt key is passed over by the reader without an error, so it would show up here as an
// empty field.
TEST(InstalledCatalogue, DescribesTheTypesWithTheKeysTheReaderTakes) {
  const QString path = QStringLiteral(KX_BIN_DIR) + "/KX-Machines-Setup.ini";
  ASSERT_TRUE(QFile::exists(path));
  workspace::Environment env = workspace::system_environment();
  env.programFolder = QStringLiteral(KX_BIN_DIR) + "/";
  env.dataFolder = env.programFolder;
  testsupport::FakeServices services;
  testsupport::CurrentStateOwner owner(env, services);
  devices::DevicesOwner deviceState;
  restore_KXmachs(owner, deviceState);
  const auto& types = deviceState.state().KXmachTypes;
  ASSERT_GE(types.count(), 4);
  QList<int> outputs;
  for (const devices::KXmachType& t : types) {
    outputs << t.noutputs;
    EXPECT_FALSE(t.internal_name.isEmpty()) << t.machinename.toStdString();
    EXPECT_FALSE(t.brief.isEmpty());
    EXPECT_GE(t.edid_type.count(), 1);
  }
  EXPECT_TRUE(outputs.contains(1) && outputs.contains(2) && outputs.contains(4) && outputs.contains(16));
  EXPECT_GT(type_for_model(types, "KX-400"), 0);  // the simulator's default model
}

}  // namespace
