// The USB export without its window: the names a device finds its files
// under, the copy for every bound output with its overwrite question, and
// the dialog's handlers over a recording view.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/pathnames.h"
#include "setup/packages/usb_export.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/fake_package_services.h"
#include "tests/setup/packages/package_fixture.h"
#include "tests/support/current_owner.h"

namespace {

struct RecordingUsbView : packages::UsbExportView {
  QString folder;
  QString files;
  QString done;
  packages::UsbPicture picture = packages::UsbPicture::kNone;
  bool buttons = true;
  bool closing = false;
  void show_folder(const QString& t) override { folder = t; }
  void show_files(const QString& t) override { files = t; }
  void show_done(const QString& t) override { done = t; }
  void show_picture(packages::UsbPicture p) override { picture = p; }
  void enable_buttons(bool on) override { buttons = on; }
  void close_soon() override { closing = true; }
  void pump() override {}
};

class UsbExportTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
    overlay = labels() + "News/";
    workspace::owner().change(workspace::Aspect::kOverlay,
                              [&](workspace::Workspace& w) { w.overlay.OverlayFolder = overlay; });
    write(overlay + "temp/temp.image", "IMAGE");
    write(overlay + "temp/temp.markup", "MARKUP");
    write(overlay + "temp/temp.ppcat", "PPCAT");
    usb = base + "usb/";
    QDir().mkpath(usb);
    answer_questions(workspace::Answer::kOk);
  }

  // Binds outputs with these IP Settings to the current overlay.
  void bind(const QStringList& settings) {
    workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      workspace::MachinesState& m = w.machines;
      for (const QString& s : settings) {
        workspace::KXmach machine;
        machine.Machine = "M" + QString::number(m.KXmachs.count() + 1);
        machine.IPSettings = s;
        m.KXmachs.append(machine);
        m.BoundMachines.append(m.KXmachs.upper_bound());
      }
    });
  }
  void programmes(int n) {
    workspace::owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
      w.programmes.Programmes.clear();
      for (int i = 0; i < n; ++i) w.programmes.Programmes.append(workspace::Programme());
    });
  }

  QString overlay;
  QString usb;
};

TEST_F(UsbExportTest, NamesTellTheDeviceAndOutput) {
  const struct {
    const char* settings;
    const char* base;
  } cases[] = {
      {"192.168.1.12:5000 TCP 3", "012-03"}, {"10.0.0.7:5000 TCP 2", "007-02"},
      {"10.0.0.7 TCP 20", "007-15"},        // channels above 15 give 15
      {"10.0.0.300:5000 TCP 1", "044-01"},  // the last byte is its number and 255
      {"10.0.0.1:5000 TCP -4", "001-00"},    {"", "000-00"},
  };
  for (const auto& c : cases) bind({QString::fromLatin1(c.settings)});
  for (int i = 1; i <= 6; ++i) {
    const QString b = QString::fromLatin1(cases[i - 1].base);
    EXPECT_EQ(packages::usb_base_name(stateOwner->state(), i), b) << cases[i - 1].settings;
    EXPECT_EQ(packages::usb_image_name(stateOwner->state(), i), "im" + b + ".image");
    EXPECT_EQ(packages::usb_markup_name(stateOwner->state(), i), "mk" + b + ".markup");
    EXPECT_EQ(packages::usb_ppcat_name(stateOwner->state(), i), "pp" + b + ".ppcat");
  }
  EXPECT_EQ(packages::usb_base_name(stateOwner->state(), 7), "000-00");  // no such output
}

TEST_F(UsbExportTest, EveryBoundOutputGetsItsFiles) {
  bind({"192.168.1.12:5000 TCP 3", "192.168.1.12:5000 TCP 2"});
  programmes(2);
  EXPECT_EQ(packages::usb_file_list(stateOwner->state()),
            "im012-03.image, mk012-03.markup, pp012-03.ppcat\r\nim012-02.image, mk012-02.markup, pp012-02.ppcat\r\n");
  packages::set_usb_folder(*stateOwner, usb.chopped(1));  // stored with a final separator
  EXPECT_EQ(workspace::owner().state().startup.LastUSBDrive, usb);
  EXPECT_EQ(packages::export_usb_files(*stateOwner).outcome, packages::UsbExportResult::kDone);
  for (const char* b : {"012-03", "012-02"}) {
    EXPECT_EQ(read(usb + "im" + b + ".image"), "IMAGE");
    EXPECT_EQ(read(usb + "mk" + b + ".markup"), "MARKUP");
    EXPECT_EQ(read(usb + "pp" + b + ".ppcat"), "PPCAT");
  }
  EXPECT_TRUE(questions.isEmpty());

  // One programme: no catalogue listed or copied; the old one at the target
  // goes, after the question that covers the output's files.
  programmes(1);
  EXPECT_EQ(packages::usb_file_list(stateOwner->state()),
            "im012-03.image, mk012-03.markup\r\nim012-02.image, mk012-02.markup\r\n");
  write(overlay + "temp/temp.image", "NEW");
  EXPECT_EQ(packages::export_usb_files(*stateOwner).outcome, packages::UsbExportResult::kDone);
  EXPECT_EQ(questions,
            (QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kFolderAlreadyComprisesFiles),
                         workspace::MSG(stateOwner->state().messages, workspace::msg::kFolderAlreadyComprisesFiles)}));
  EXPECT_EQ(read(usb + "im012-03.image"), "NEW");
  EXPECT_FALSE(QFile::exists(usb + "pp012-03.ppcat"));
  EXPECT_FALSE(QFile::exists(usb + "pp012-02.ppcat"));
}

TEST_F(UsbExportTest, CancelMissingFilesAndNoFolder) {
  bind({"10.0.0.1:5000 TCP 0", "10.0.0.2:5000 TCP 0", "10.0.0.3:5000 TCP 0"});
  programmes(1);
  // No folder chosen: nothing is written anywhere.
  const auto before = fingerprint(base);
  EXPECT_EQ(packages::export_usb_files(*stateOwner).outcome, packages::UsbExportResult::kNoFolder);
  EXPECT_EQ(fingerprint(base), before);

  // A file of an earlier export asks first even when it is not the image.
  packages::set_usb_folder(*stateOwner, usb);
  write(usb + "mk001-00.markup", "OLD");
  answer_questions(workspace::Answer::kCancel);
  EXPECT_EQ(packages::export_usb_files(*stateOwner).outcome, packages::UsbExportResult::kCancelled);
  EXPECT_EQ(questions,
            QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kFolderAlreadyComprisesFiles)});
  EXPECT_EQ(read(usb + "mk001-00.markup"), "OLD");
  EXPECT_FALSE(QFile::exists(usb + "im001-00.image"));
  QFile::remove(usb + "mk001-00.markup");
  questions.clear();

  // Cancel at the second output: the first keeps its files, the rest get none.
  write(usb + "im002-00.image", "OLD");
  answer_questions(workspace::Answer::kCancel);
  EXPECT_EQ(packages::export_usb_files(*stateOwner).outcome, packages::UsbExportResult::kCancelled);
  EXPECT_EQ(read(usb + "im001-00.image"), "IMAGE");
  EXPECT_EQ(read(usb + "im002-00.image"), "OLD");
  EXPECT_FALSE(QFile::exists(usb + "mk002-00.markup"));
  EXPECT_FALSE(QFile::exists(usb + "im003-00.image"));

  // A bank file missing (never rasterised): the output fails, with its image target.
  QFile::remove(overlay + "temp/temp.markup");
  answer_questions(workspace::Answer::kOk);
  const packages::UsbExportResult failed = packages::export_usb_files(*stateOwner);
  EXPECT_EQ(failed.outcome, packages::UsbExportResult::kFailed);
  EXPECT_EQ(failed.failedTarget, usb + "im001-00.image");
}

TEST_F(UsbExportTest, DialogStatesAndPicker) {
  RecordingUsbView view;
  QString pickerTitle;
  QString pickerStart;
  QString chosen;
  packages_test::FakePackageServices services;
  services.on_pick_folder = [&](const QString& title, const QString& start) {
    pickerTitle = title;
    pickerStart = start;
    return chosen;
  };
  // No bound machine: message 53 and the dialog closes by itself.
  {
    packages::UsbExportDialog dialog(*stateOwner, view, services);
    dialog.Form_Load();
    EXPECT_EQ(questions,
              QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kCannotExportFilesNo)});
    EXPECT_TRUE(view.closing);
  }
  questions.clear();
  view = RecordingUsbView();
  bind({"10.0.0.9:5000 TCP 1"});
  programmes(1);
  packages::UsbExportDialog dialog(*stateOwner, view, services);
  dialog.Form_Load();
  EXPECT_FALSE(view.closing);
  EXPECT_EQ(view.files, "im009-01.image, mk009-01.markup\r\n");
  EXPECT_EQ(view.folder, "");

  // Exporting without a folder: nothing written, the operator is told to choose one.
  dialog.cmdEXPORT_Click();
  EXPECT_EQ(view.done, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportError));
  EXPECT_EQ(view.picture, packages::UsbPicture::kBad);
  EXPECT_TRUE(view.buttons);
  EXPECT_EQ(questions.last(), workspace::MSG(stateOwner->state().messages, workspace::msg::kSelectRootFolderUsb));

  // The picker starts in the workspace root or a mount point; a cancelled
  // picker changes nothing; a chosen folder is kept with its separator.
  dialog.cmdFOLDER_Click();
  EXPECT_EQ(pickerTitle, workspace::MSG(stateOwner->state().messages, workspace::msg::kSelectRootFolderUsb));
  const QStringList starts = packages::usb_mount_points(stateOwner->state())
                             << workspace::owner().state().settings.RootFolder;
  EXPECT_TRUE(starts.contains(pickerStart)) << pickerStart.toStdString();
  EXPECT_EQ(workspace::owner().state().startup.LastUSBDrive, "");
  chosen = usb.chopped(1);
  dialog.cmdFOLDER_Click();
  EXPECT_EQ(workspace::owner().state().startup.LastUSBDrive, usb);
  EXPECT_EQ(view.done, "");
  EXPECT_EQ(view.picture, packages::UsbPicture::kNone);
  dialog.cmdFOLDER_Click();
  EXPECT_EQ(pickerStart, usb);

  dialog.cmdEXPORT_Click();
  EXPECT_EQ(view.done, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  EXPECT_EQ(view.picture, packages::UsbPicture::kOk);
  EXPECT_EQ(read(usb + "mk009-01.markup"), "MARKUP");

  // A target that cannot be written: message 35 with the image target.
  QFile::remove(usb + "im009-01.image");
  QDir().mkpath(usb + "im009-01.image");  // a folder where the file should go
  questions.clear();
  dialog.cmdEXPORT_Click();
  EXPECT_EQ(view.picture, packages::UsbPicture::kBad);
  ASSERT_EQ(questions.size(), 2);  // the overwrite question, then the failure
  EXPECT_EQ(questions[1], workspace::MSG(stateOwner->state().messages, workspace::msg::kCannotExportErrorWriting) +
                              "\r\n" + usb + "im009-01.image");
}

// The box shows the stored folder as it stands when the dialog opens, and a
// folder picked in it shortened to the box's 40 characters.
TEST_F(UsbExportTest, TheFolderBoxShowsTheStoredFolderWholeAndAPickedOneShortened) {
  const QString deep = usb + "a folder of the operator/with a name far too long for the box/";
  QDir().mkpath(deep);
  packages::set_usb_folder(*stateOwner, deep);
  bind({"10.0.0.9:5000 TCP 1"});
  RecordingUsbView view;
  packages_test::FakePackageServices services;
  services.on_pick_folder = [&](const QString&, const QString&) { return deep; };
  packages::UsbExportDialog dialog(*stateOwner, view, services);
  dialog.Form_Load();
  EXPECT_EQ(view.folder, deep);
  dialog.cmdFOLDER_Click();
  EXPECT_EQ(view.folder, common::ShortenPath(deep, 40));
  EXPECT_LE(view.folder.size(), 40);
  EXPECT_NE(view.folder, deep);
}

}  // namespace
