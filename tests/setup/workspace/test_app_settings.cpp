/*
 * Tests how the program's settings come together from built-in defaults, the documents folder
 * named in the registry, KX-Labels.ini in the program folder and special_settings.ini. A test puts
 * its files, variables or arguments in place, runs load_settings() and compares the settings held
 * by the state owner. A load starts again from the defaults, so several loads in one test do not
 * add up. The special file is laid over the result by a later call of
 * restore_special_settings_ini(). The closing tests check the version, header and debug log texts,
 * which rest on the fixture's fixed clock and version.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/linefiles.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/command_line.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using workspace_test::crlf;
using workspace_test::WorkspaceTest;

class AppSettingsTest : public WorkspaceTest {
 protected:
  // Replaces the whole KX-Labels.ini, so keys of an earlier call are gone; the settings change
  // only at the next load_settings().
  void settingsFile(const QStringList& lines, bool bom = false) {
    write(programFolder() + "KX-Labels.ini", crlf(lines, bom));
  }
  // Stored as an expandable string, so the value may hold %NAME% parts, which the load replaces
  // from the fixture's variables.
  void set_documents(const QString& value) {
    platform::reg_set_value(common::HKEY_CURRENT_USER, kShellFolders, QStringLiteral("Personal"),
                            {common::REG_EXPAND_SZ, value});
  }
  // Looked up anew at each call, so an expectation after a load reads the current settings.
  const WorkspaceSettings& s() { return stateOwner->state().settings; }
};

TEST_F(AppSettingsTest, DefaultFoldersLieUnderTheDocumentsFolder) {
  load_settings();
  EXPECT_EQ(s().UserName, "tester");
  EXPECT_EQ(s().DocumentsFolder, documents());
  EXPECT_EQ(s().RootFolder, root());
  // RootBare is the root without its closing separator; the folder settings below keep theirs.
  EXPECT_EQ(s().RootBare, documents() + "/Tolsey ZEB Setup");
  EXPECT_EQ(s().TempFolder, root() + "001/TEMP/");
  EXPECT_EQ(s().LabelsFolder, root() + "001/LABELS/");
  EXPECT_EQ(s().PlaylistsFolder, root() + "001/PLAYLISTS/");
  EXPECT_EQ(s().TemplatesFolder, root() + "_Templates_/");
  EXPECT_EQ(s().Brand, 2);
  EXPECT_EQ(s().UniqueIndexName, "barcode");
  EXPECT_EQ(s().MaxProcesses, 4);
  EXPECT_EQ(s().MaxPellams, 5);
  EXPECT_TRUE(s().CopyTemplateProgramme);
  // Times are held as fractions of a day: with 1440 minutes in a day, five minutes are 5/1440.
  EXPECT_DOUBLE_EQ(s().RetryEventGap, 5.0 / 1440);
  EXPECT_DOUBLE_EQ(s().RetryEventPeriod, 2.0 / 1440);
  EXPECT_EQ(stateOwner->state().video.InputResolutions.upper_bound(), 61);
}

TEST_F(AppSettingsTest, TheDocumentsFolderFromTheRegistryAndItsFallbacks) {
  variables.insert("USERPROFILE", base + "profile");
  variables.insert("SYSTEMDRIVE", base + "home");
  reset();
  set_documents("%USERPROFILE%\\Documents");
  load_settings();
  EXPECT_EQ(s().RootFolder, base + "profile/Documents/Tolsey ZEB Setup/");

  // A network path: a folder of our own under the user's home.
  set_documents("\\\\server\\share\\docs");
  load_settings();
  // The home is taken from SYSTEMDRIVE here, and the last folder is the user name, so two users do
  // not share a workspace.
  EXPECT_EQ(s().DocumentsFolder, base + "home/Tolsey Electronics/tester");
  EXPECT_EQ(s().RootFolder, base + "home/Tolsey Electronics/tester/Tolsey ZEB Setup/");

  // No registry value: the profile folder.
  set_documents("");
  load_settings();
  EXPECT_EQ(s().DocumentsFolder, base + "profile");
}

TEST_F(AppSettingsTest, KeysExpansionsClampsAndRounding) {
  // Keys match in either case and the last line for a key wins, so /elsewhere gives way to
  // %ROOT%\lab. The folders build on each other: the root /data/work gives the labels folder
  // /data/work/lab/, and %LABELS%\tmp then gives /data/work/lab/tmp/. Backslashes become slashes
  // and a closing separator is added.
  settingsFile({"; application settings", "folderlabels = /elsewhere", "FolderRoot=/data/work",
                "folderlabels=%ROOT%\\lab", "foldertemp=%LABELS%\\tmp", "folderplaylists=%user%/pl",
                "foldertemplates=%APP%/tpl", "max_processes=0", "MAX_PELLAMS=7.5", "br=1",
                "productdescriptionfile=list.txt", "productdescriptionfile=/abs/x.txt", "uniqueindexname=EAN13",
                "enchquality=-1", "preserverootini=1", "stopoutdated=0", "retryeventgap=0:10:00",
                "retryeventperiod=soon", "unknown=1"});
  load_settings();
  EXPECT_EQ(s().RootFolder, "/data/work/");
  EXPECT_EQ(s().RootBare, "/data/work");
  EXPECT_EQ(s().LabelsFolder, "/data/work/lab/");
  EXPECT_EQ(s().TempFolder, "/data/work/lab/tmp/");
  // %user% is not replaced here and stays in the path as plain text.
  EXPECT_EQ(s().PlaylistsFolder, "%user%/pl/");
  EXPECT_EQ(s().TemplatesFolder, base + "bin/tpl/");
  EXPECT_EQ(s().MaxProcesses, 1);
  // 7.5 lies halfway between 7 and 8 and goes to the even 8.
  EXPECT_EQ(s().MaxPellams, 8);
  EXPECT_EQ(s().Brand, 1);
  // This key adds a file at each line instead of replacing the one before; a relative name is put
  // under the root, an absolute one stays.
  ASSERT_EQ(s().ProductDescriptionFiles.upper_bound(), 2);
  EXPECT_EQ(s().ProductDescriptionFiles[1], "/data/work/list.txt");
  EXPECT_EQ(s().ProductDescriptionFiles[2], "/abs/x.txt");
  EXPECT_EQ(s().UniqueIndexName, "ean13");
  // A number other than 0 counts as on, so -1 does too.
  EXPECT_TRUE(s().EnchQuality);
  EXPECT_TRUE(s().PreserveRootIni);
  EXPECT_FALSE(s().StopOutdated);
  EXPECT_DOUBLE_EQ(s().RetryEventGap, 10.0 / 1440);
  // "soon" is no time, so the default of two minutes stays.
  EXPECT_DOUBLE_EQ(s().RetryEventPeriod, 2.0 / 1440);
}

TEST_F(AppSettingsTest, NumbersTakenToTheNearestWholeNumberHalvesToEven) {
  struct Case {
    const char* processes;
    const char* pellams;
    int wantProcesses;
    int wantPellams;
  };
  // Rounding and limits together: 99 is cut to 30, 6.5 and 2.5 go to the even 6 and 2, and 64.4
  // ends at 64. Text without a number and negative values end at the lower limit 1. Blanks inside
  // a number are dropped, so " 1 2" is 12, and 1e1 is read as 10.
  for (const Case& c :
       {Case{"99", "6.5", 30, 6}, Case{"2.5", "64.4", 2, 64}, Case{"x", "-3", 1, 1}, Case{" 1 2", "1e1", 12, 10}}) {
    settingsFile({QString("max_processes=") + c.processes, QString("max_pellams=") + c.pellams});
    load_settings();
    EXPECT_EQ(s().MaxProcesses, c.wantProcesses) << c.processes;
    EXPECT_EQ(s().MaxPellams, c.wantPellams) << c.pellams;
  }
}

TEST_F(AppSettingsTest, AnEmptyFolderValueStaysNotSet) {
  settingsFile({"folderlabels=", "folderroot="});
  load_settings();
  EXPECT_EQ(s().RootFolder, "");
  EXPECT_EQ(s().LabelsFolder, "");
  // The file does not name this folder, but its default lies under the root, and with an empty
  // root it stays empty too.
  EXPECT_EQ(s().TempFolder, "");
  // A value of blanks alone counts as empty. The root is no longer named, so its default is back.
  settingsFile({"foldertemp=   "});
  load_settings();
  EXPECT_EQ(s().TempFolder, "");
  EXPECT_EQ(s().RootFolder, root());
}

TEST_F(AppSettingsTest, EncodingsOfTheSettingsFile) {
  // With a byte order mark the file is read as UTF-8; without one it is read as ANSI, where the
  // single byte FC is the ü.
  settingsFile({"folderroot=/data/Büro"}, true);
  load_settings();
  EXPECT_EQ(s().RootFolder, QString::fromUtf8("/data/Büro/"));
  write(programFolder() + "KX-Labels.ini", QByteArray("folderroot=/data/B\xFCro\r\n"));
  load_settings();
  EXPECT_EQ(s().RootFolder, QString::fromUtf8("/data/Büro/"));
}

TEST_F(AppSettingsTest, SpecialSettingsWinAndKnowOnlyFoldersAndLimits) {
  settingsFile({"folderroot=/data/a", "max_pellams=9", "br=1"});
  write(programFolder() + "special_settings.ini",
        crlf({"folderlabels=%ROOT%/special", "max_pellams=99", "br=5", "enchquality=1"}));
  load_settings();
  // Has to follow load_settings(): %ROOT% stands for the root that the main file gave, /data/a.
  // The br and enchquality lines are passed over, so Brand keeps the 1 from KX-Labels.ini, and 99
  // is cut to the limit 64.
  restore_special_settings_ini(*stateOwner, programFolder() + "special_settings.ini");
  EXPECT_EQ(s().LabelsFolder, "/data/a/special/");
  EXPECT_EQ(s().MaxPellams, 64);
  EXPECT_EQ(s().Brand, 1);
  EXPECT_FALSE(s().EnchQuality);
}

TEST_F(AppSettingsTest, DeviceDefaultsFromEitherSettingsFile) {
  load_settings();
  EXPECT_EQ(s().DefaultDeviceAddress, "192.168.1.100");
  EXPECT_EQ(s().DevicePort, 5000);
  EXPECT_EQ(workspace::default_ip_settings(stateOwner->state().settings), "192.168.1.100:5000 TCP 0");

  settingsFile({"DefaultDeviceAddress = 127.0.0.250", "DevicePort=47001"});
  load_settings();
  EXPECT_EQ(s().DefaultDeviceAddress, "127.0.0.250");
  EXPECT_EQ(s().DevicePort, 47001);
  EXPECT_EQ(workspace::default_ip_settings(stateOwner->state().settings), "127.0.0.250:47001 TCP 0");
  EXPECT_EQ(workspace::parse_machine_address(stateOwner->state(), 0).Port, 47001);  // no record: the device port

  write(programFolder() + "special_settings.ini", crlf({"deviceport=70000", "defaultdeviceaddress="}));
  restore_special_settings_ini(*stateOwner, programFolder() + "special_settings.ini");
  // 70000 is beyond the highest port number and is held to 65535.
  EXPECT_EQ(s().DevicePort, 65535);
  EXPECT_EQ(s().DefaultDeviceAddress, "127.0.0.250");  // an empty value keeps the address
  settingsFile({});
  load_settings();  // back to the defaults
  EXPECT_EQ(s().DefaultDeviceAddress, "192.168.1.100");
  EXPECT_EQ(s().DevicePort, 5000);
}

TEST_F(AppSettingsTest, ASettingsFileOnTheCommandLineReplacesOnlyKxLabelsIni) {
  settingsFile({"max_processes=9"});
  write(base + "Other/Op.ini", crlf({"max_processes=3"}));
  write(programFolder() + "special_settings.ini", crlf({"max_pellams=2"}));
  env.argumentText = "/i:" + base + "Other/Op.ini";
  // The new argument text is followed by reset() and parse_command_line(), and only then by the
  // load, which needs the parsed path to choose its file.
  reset();
  parse_command_line(*stateOwner);
  EXPECT_EQ(settings_ini_path(stateOwner->state()), base + "Other/Op.ini");
  load_settings();
  restore_special_settings_ini(*stateOwner, programFolder() + "special_settings.ini");
  EXPECT_EQ(s().MaxProcesses, 3);
  EXPECT_EQ(s().MaxPellams, 2);

  // A named file that is missing leaves the defaults.
  env.argumentText = "/i:" + base + "missing.ini";
  reset();
  parse_command_line(*stateOwner);
  load_settings();
  // KX-Labels.ini still says 9, so the 4 shows that a missing named file does not lead back to it.
  EXPECT_EQ(s().MaxProcesses, 4);
}

TEST_F(AppSettingsTest, HeaderLineWithAFixedClockAndVersion) {
  // The closing blank belongs to the text: the header line sets its subject directly behind it.
  EXPECT_EQ(get_app_version(stateOwner->env()), "Tolsey ZEB Setup v3.0.237 ");
  EXPECT_EQ(created_at_text(stateOwner->env()), "  - created automatically at 2017-03-05 07:04:09");
  EXPECT_EQ(ini_header_line(stateOwner->env(), "machines list"),
            ";Tolsey ZEB Setup v3.0.237 machines list  - created automatically at 2017-03-05 07:04:09");
  env.version = AppVersion{4, 1, 12};
  reset();
  EXPECT_EQ(get_app_version(stateOwner->env()), "Tolsey ZEB Setup v4.1.12 ");
}

TEST_F(AppSettingsTest, DebugLogEntriesAreFollowedByAnEmptyLine) {
  load_settings();
  // The log lies in the root folder, so that folder is made before the first entry.
  QDir().mkpath(root());
  debug_log(stateOwner->state(), "node path a");
  now = now.addSecs(61);
  debug_log(stateOwner->state(), QString::fromUtf8("-- Vorschau ü"));
  // 61 seconds after 07:04:09 is 07:05:10. The log is written as ANSI, so the ü is the one byte
  // FC.
  EXPECT_EQ(read(root() + "KX-Labels_debug.log"),
            QByteArray("2017-03-05 07:04:09 node path a\r\n\r\n2017-03-05 07:05:10 -- Vorschau \xFC\r\n\r\n"));
}

}  // namespace
