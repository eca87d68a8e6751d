// Export and import with the real 7z: templates, an overlay with its
// template and a playlist with its events, overlays and templates, exported
// from one workspace and imported into a fresh one and into one where every
// name is taken.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <functional>
#include <vector>

#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tools/psdwriter/example_template.h"

#include "setup/packages/batch_files.h"
#include "setup/packages/catalogue_text.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/render_command.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "tests/setup/packages/package_runs.h"
#include "tests/setup/pipeline/pipeline_fixture.h"

namespace {

using packages_test::archive_entries;
using packages_test::export_node;
using packages_test::import_package;
using packages_test::lines;
using packages_test::RecordingView;

// Sets up a source workspace for the exports: two templates, one of them in a sub-folder, three
// overlays, and a playlist with two events. The tests export into the folder "out" and then point
// the same owner at a second workspace to import there.
class ExportImportTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // The tests compare the view's texts with entries of this message table, so it has to be
    // filled before any run.
    workspace::load_default_MSG(*stateOwner);
    // The letter that fills each graphic tells the two templates apart after an import.
    make_template(QStringLiteral("Lower Third"), QByteArray(4096, 'L'));
    make_template(QStringLiteral("Sub/Big One"), QByteArray(4096, 'B'));
    make_overlay(QStringLiteral("News"), QStringLiteral("Lower Third"), true);
    make_overlay(QStringLiteral("Sport/Scores"), QStringLiteral("Sub/Big One"), false);
    // This overlay names a template that does not exist, which keeps it out of a playlist's
    // package.
    make_overlay(QStringLiteral("Orphan"), QStringLiteral("No Such Template"), false);
    // The event names one overlay with a backslash and names "News" twice in different letter
    // case, so the export has to unify separators and drop the duplicate.
    make_event(QStringLiteral("Promo"), QStringLiteral("Morning"),
               {QStringLiteral("News"), QStringLiteral("Sport\\Scores"), QStringLiteral("Orphan"),
                QStringLiteral("news")});
    make_event(QStringLiteral("Promo"), QStringLiteral("Quiet"), {});
    // The register was scanned while the templates folder was still empty; without this second
    // scan the export's tree would lack both templates.
    workspace::scan_templates(*stateOwner);
    out = base + QStringLiteral("out/");
    QDir().mkpath(out);
  }

  QString other_workspace() const { return base + QStringLiteral("B/Tolsey ZEB Setup/"); }
  QString text(const QString& path) { return QString::fromUtf8(read(path)); }

  QString out;
  RecordingView view;
};

// The package is named after the last part of the path with its blank replaced: "Sub/Big One"
// gives "Big_One.t.zeb". The two archives and the sub-folder that make_template writes stay out of
// it.
TEST_F(ExportImportTest, TemplatePackageHoldsTheTemplateFilesOnly) {
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Sub/Big One"),
                          out, false, view))
      << view.result.toStdString();
  EXPECT_EQ(view.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  const QString package = out + QStringLiteral("Big_One.t.zeb");
  // The list is sorted by character code, so the catalogue's capital Z comes before the lower-case
  // folders.
  EXPECT_EQ(archive_entries(package),
            (QStringList{QStringLiteral("ZEB-Setup_Exported.ini"), QStringLiteral("templates"),
                         QStringLiteral("templates/1"), QStringLiteral("templates/1/fonts-dic.ini"),
                         QStringLiteral("templates/1/label.psd"), QStringLiteral("templates/1/programme.ini")}));
  // The catalogue and the batch file, byte for byte.
  EXPECT_EQ(read(temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini")),
            QByteArray(
                "Tolsey ZEB Setup v3.0.237 exported data catalogue  - created automatically at 2017-03-05 07:04:09\r\n"
                "\r\nTemplate=1,Sub/Big One\r\n"));
  const QString sevenZip = packages::seven_zip_batch_name(programFolder());
  // The batch reports a failure through a file: on an error level of 1 or more it copies itself to
  // zip.err. It is excluded by name, as it lies in the folder being packed.
  EXPECT_EQ(read(temp_folder() + QStringLiteral("zip.cmd")),
            (sevenZip +
             QStringLiteral(" a -tzip temp.temp * -r -x!zip.cmd\r\nIF ERRORLEVEL 1 GOTO ERR\r\nGOTO END\r\n:ERR\r\n"
                            "COPY zip.cmd zip.err\r\n:END\r\n"))
                .toLatin1());
}

// The work folder shares the template's bytes, and neither packing nor a
// second export that clears the work folder touches the workspace's files;
// the package moves to its place whole, over an older one of that name.
TEST_F(ExportImportTest, ExportLeavesTheWorkspaceFilesWholeAndPlacesThePackage) {
  const QString graphic = templates() + QStringLiteral("Lower Third/label.psd");
  const QFileInfo before(graphic);
  write(out + QStringLiteral("Lower_Third.t.zeb"), "an older package");
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                          out, false, view))
      << view.result.toStdString();
  // The work folder keeps the template under its number in the package, not under its name.
  EXPECT_EQ(read(temp_folder() + QStringLiteral("templates/1/label.psd")), QByteArray(4096, 'L'));
  // The finished package was moved out of the work folder, not copied.
  EXPECT_FALSE(QFileInfo::exists(temp_folder() + QStringLiteral("Lower_Third.t.zeb")));
  const QByteArray first = read(out + QStringLiteral("Lower_Third.t.zeb"));
  // Zip files start with "PK", so the text of the older package is gone.
  EXPECT_TRUE(first.startsWith("PK"));
  EXPECT_EQ(archive_entries(out + QStringLiteral("Lower_Third.t.zeb")).filter(QStringLiteral("label.psd")),
            QStringList{QStringLiteral("templates/1/label.psd")});
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                          out, false, view));
  EXPECT_EQ(read(graphic), QByteArray(4096, 'L'));
  EXPECT_EQ(QFileInfo(graphic).lastModified(), before.lastModified());
  EXPECT_EQ(QFileInfo(graphic).permissions(), before.permissions());
  // The sizes alone are compared, since zip entries carry file times, which need not be the same
  // in two runs.
  EXPECT_EQ(read(out + QStringLiteral("Lower_Third.t.zeb")).size(), first.size());
}

// What lies under the package's name in the output folder: nothing, an
// older package or a link take the package (a link is replaced, never
// followed); a folder stays as it was and the third stage fails. Nothing of
// the move is left beside the package.
TEST_F(ExportImportTest, ThePackageTakesAFreeNameAnOlderPackageOrALinkButNeverAFolder) {
  const QString package = out + QStringLiteral("Lower_Third.t.zeb");
  const QString elsewhere = base + QStringLiteral("elsewhere.t.zeb");
  // One state of the output folder: what the case sets up before the export, and whether the
  // package is expected to take its place.
  struct Case {
    const char* what;
    std::function<void()> before;
    bool placed;
  };
  // The functions refer to the two paths above, which outlive the table.
  const std::vector<Case> cases = {
      {"nothing", [] {}, true},
      {"an older package", [&] { write(package, "an older package"); }, true},
      {"a link to a file",
       [&] {
         write(elsewhere, "not to be written");
         // The assertion leaves this function alone, not the test: after a failed link the export
         // below would still run.
         ASSERT_TRUE(QFile::link(elsewhere, package));
       },
       true},
      {"a folder",
       [&] {
         QDir().mkpath(package);
         write(package + QStringLiteral("/inside"), "kept");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from an empty output folder, so that what one case leaves cannot influence the next.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    c.before();
    const bool exported = export_node(*stateOwner, packageState, packages::WizardStep::kTemplate,
                                      QStringLiteral("Lower Third"), out, false, view);
    EXPECT_EQ(exported, c.placed) << view.result.toStdString();
    if (c.placed) {
      // The link itself was replaced by a real file; the check after the loop shows that the file
      // it pointed to kept its text.
      EXPECT_FALSE(QFileInfo(package).isSymLink());
      EXPECT_TRUE(read(package).startsWith("PK"));
      EXPECT_EQ(archive_entries(package).filter(QStringLiteral("label.psd")),
                QStringList{QStringLiteral("templates/1/label.psd")});
      EXPECT_FALSE(QFileInfo::exists(temp_folder() + QStringLiteral("Lower_Third.t.zeb")));
    } else {
      // Status rows count from zero, so row 2 is the third stage, which moves the package to its
      // place.
      EXPECT_EQ(view.status[2], packages::StatusPicture::kBad);
      // The result has three lines: the general error, what could not be done, and the system's
      // description.
      EXPECT_EQ(view.result,
                workspace::MSG(stateOwner->state().messages, workspace::msg::kExportError) + QStringLiteral("\r\n") +
                    workspace::MSG(stateOwner->state().messages, workspace::msg::kCannotExportErrorWriting) +
                    QStringLiteral("\r\nPath/File access error"));
      EXPECT_EQ(read(package + QStringLiteral("/inside")), QByteArray("kept"));
    }
    // One entry in every case: a temporary name used for the move would show up here.
    EXPECT_EQ(testsupport::entries(out), QStringList{QStringLiteral("Lower_Third.t.zeb")});
  }
  EXPECT_EQ(read(elsewhere), QByteArray("not to be written"));
}

// Two files of a template whose names differ only in letter case go into
// the work folder as writes of their names do: under the first name, the
// second replacing the first. A work folder that holds a leftover folder
// of that name (its hidden file kept it through the emptying) stops the
// template's files there, and the export fails naming the file.
TEST_F(ExportImportTest, FilesThatDifferOnlyInCaseTakeOneNameInThePackage) {
  // Needs a file system that tells letter case apart; on another one this would overwrite the
  // template's "label.psd".
  write(templates() + QStringLiteral("Lower Third/LABEL.psd"), "upper");
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                          out, false, view))
      << view.result.toStdString();
  const QString package = out + QStringLiteral("Lower_Third.t.zeb");
  // One graphic instead of two, under the capital spelling.
  EXPECT_EQ(archive_entries(package),
            (QStringList{QStringLiteral("ZEB-Setup_Exported.ini"), QStringLiteral("templates"),
                         QStringLiteral("templates/1"), QStringLiteral("templates/1/LABEL.psd"),
                         QStringLiteral("templates/1/fonts-dic.ini"), QStringLiteral("templates/1/programme.ini")}));
  // The name comes from "LABEL.psd" and the bytes from "label.psd": the 4096 letters L have
  // replaced the text "upper".
  EXPECT_EQ(read(temp_folder() + QStringLiteral("templates/1/LABEL.psd")), QByteArray(4096, 'L'));

  // Writing the hidden file also makes a folder called "Label.PSD" around it, in a third spelling,
  // which matches both files of the template.
  write(temp_folder() + QStringLiteral("templates/1/Label.PSD/.kept"), "hidden");
  // Keeps the bytes of the good package, to show at the end that the failed export did not touch
  // it.
  const QByteArray placed = read(package);
  EXPECT_FALSE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                           out, false, view));
  // "fonts-dic.ini" went in before the clash, while "programme.ini", which comes after it by name,
  // is missing: copying stopped at the failing file.
  EXPECT_EQ(testsupport::entries(temp_folder() + QStringLiteral("templates/1")),
            (QStringList{QStringLiteral("Label.PSD"), QStringLiteral("fonts-dic.ini")}));
  EXPECT_EQ(view.status[0], packages::StatusPicture::kBad);
  // Compared in lower case, so the check holds for either spelling of the file's name in the
  // message.
  EXPECT_TRUE(view.result.toLower().contains(QStringLiteral("lower third/label.psd cannot be copied into ")))
      << qPrintable(view.result);
  EXPECT_EQ(read(package), placed);
}

// Exports one overlay twice, with and without its bindings. The second export gets a name of its
// own, and "NoBind" becomes "NoBind.ot.zeb", so the two packages lie side by side.
TEST_F(ExportImportTest, OverlayPackageCarriesBindingsOnlyWhenAsked) {
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, QStringLiteral("News"), out, true, view));
  EXPECT_TRUE(archive_entries(out + QStringLiteral("News.ot.zeb")).contains(QStringLiteral("overlays/1/bind.ini")));
  // Rendered frames stay out of the package even when the bindings go in.
  EXPECT_FALSE(
      archive_entries(out + QStringLiteral("News.ot.zeb")).contains(QStringLiteral("overlays/1/label.0000.png")));
  // Dropping the first two lines removes the heading, which holds the version and the time, and
  // the blank line after it.
  EXPECT_EQ(read(temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini")).split('\n').mid(2).join('\n').toStdString(),
            "Overlay=1,1,News\r\nTemplate=1,Lower Third\r\n");
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, QStringLiteral("News"), out, false,
                          view, QStringLiteral("NoBind")));
  const QStringList entries = archive_entries(out + QStringLiteral("NoBind.ot.zeb"));
  EXPECT_FALSE(entries.contains(QStringLiteral("overlays/1/bind.ini")));
  EXPECT_TRUE(entries.contains(QStringLiteral("overlays/1/tv_descr.ini")));
}

TEST_F(ExportImportTest, FailedStagesReportTheirErrors) {
  // No output folder: the third stage fails with the system's description.
  ASSERT_FALSE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                           base + QStringLiteral("missing/"), false, view));
  EXPECT_EQ(view.status[2], packages::StatusPicture::kBad);
  EXPECT_EQ(view.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportError) +
                             QStringLiteral("\r\n") +
                             workspace::MSG(stateOwner->state().messages, workspace::msg::kCannotExportErrorWriting) +
                             QStringLiteral("\r\nPath not found"));
  // A failed run has to leave the buttons enabled, or the user could not try again.
  EXPECT_TRUE(view.buttons);
  // A 7z that fails: the second stage fails.
  write(programFolder() + QStringLiteral("7z"), "#!/bin/sh\nexit 2\n");
  // Without the right to execute, the script could not be run as a program. It ends with code 2,
  // which the batch's test for error level 1 or more catches.
  QFile::setPermissions(programFolder() + QStringLiteral("7z"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  ASSERT_FALSE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                           out, false, view));
  // Row 1 is the packing stage. Unlike the third stage it adds no details, so the result is the
  // general error alone.
  EXPECT_EQ(view.status[1], packages::StatusPicture::kBad);
  EXPECT_EQ(view.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportError));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("Lower_Third.t.zeb")));
}

// The first stage names what it could not put into the work folder: a
// catalogue that cannot be written (a leftover folder of its name kept by
// its hidden file), an event file that is gone.
TEST_F(ExportImportTest, TheFirstStageNamesWhatItCouldNotWrite) {
  // The first two lines that both failures of this test have in common; the name of the file
  // concerned follows them.
  const QString head =
      workspace::MSG(stateOwner->state().messages, workspace::msg::kExportError) + QStringLiteral("\r\n") +
      workspace::MSG(stateOwner->state().messages, workspace::msg::kDiskFileReadWrite) + QStringLiteral("\r\n");
  // Makes a folder under the catalogue's name, so the catalogue cannot be written as a file.
  write(temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini/.kept"), "hidden");
  EXPECT_FALSE(export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Lower Third"),
                           out, false, view));
  EXPECT_EQ(view.status[0], packages::StatusPicture::kBad);
  // Compares the beginning alone, as the reason that follows the colon comes from the system.
  EXPECT_TRUE(
      view.result.startsWith(head + temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini cannot be written: ")))
      << qPrintable(view.result);
  // The folder would also stop the next export at the catalogue, before the missing event could be
  // reported.
  QDir(temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini")).removeRecursively();

  // Fills the state directly instead of through the model, since the event has no file. The new
  // selection also clears the template chosen by the export before.
  packageState.change([&](packages::PackagesState& p) {
    p.selection = packages::ExportSelection();
    p.selection.SelEvents.append(QStringLiteral("Promo/Gone"));
    p.selection.PackageName = QStringLiteral("Gone.peot.zeb");
    p.selection.PackagePath = out + QStringLiteral("Gone.peot.zeb");
  });
  packages::ExportWorker worker(*stateOwner, packageState, view);
  worker.start();
  while (worker.tick()) {
  }
  EXPECT_EQ(packageState.state().ExportState, packages::ExportStateCode::kFailed);
  // An event chosen by itself goes into the folder "events", whereas the events of a chosen
  // playlist go into that playlist's numbered folder.
  EXPECT_EQ(view.result, head + playlists() + QStringLiteral("Promo/Gone.KXeve cannot be copied into ") +
                             temp_folder() + QStringLiteral("events: File not found"));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("Gone.peot.zeb")));
}

// Four imports of one package in a row, each building on the workspace the last one left: all
// names free, all taken and renamed, all overwritten, and one overlay unticked. Their order
// matters, as the expected names and recycled folders depend on it.
TEST_F(ExportImportTest, PlaylistRoundTripIntoFreshAndTakenWorkspaces) {
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kPlaylist, QStringLiteral("Promo"), out,
                          false, view));
  const QString package = out + QStringLiteral("Promo.peot.zeb");
  const QStringList entries = archive_entries(package);
  EXPECT_TRUE(entries.contains(QStringLiteral("playlists/1/Morning.KXeve")));
  EXPECT_TRUE(entries.contains(QStringLiteral("playlists/1/Quiet.KXeve")));
  // The numbers follow the order in which the events name the overlays: "News" is 1 and
  // "Sport/Scores" is 2.
  EXPECT_TRUE(entries.contains(QStringLiteral("overlays/2/fields.ini")));
  EXPECT_TRUE(entries.contains(QStringLiteral("templates/2/label.psd")));
  EXPECT_FALSE(entries.contains(QStringLiteral("events")));
  EXPECT_FALSE(entries.contains(QStringLiteral("overlays/1/bind.ini")));
  // "Sport\Scores" is listed with a slash, "news" gets no second entry, and "Orphan" is absent
  // because its template does not exist.
  EXPECT_EQ(read(temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini")).split('\n').mid(2).join('\n').toStdString(),
            "Playlist=1,Promo\r\nOverlay=1,1,News\r\nOverlay=2,2,Sport/Scores\r\nTemplate=1,Lower Third\r\n"
            "Template=2,Sub/Big One\r\n");

  // A fresh workspace: everything lands under its own name, the folders of
  // nested names made.
  use_workspace(other_workspace());
  // Shows that the parent folder is missing, so that the import is what makes it.
  ASSERT_FALSE(QFileInfo::exists(templates() + QStringLiteral("Sub")));
  ASSERT_TRUE(import_package(*stateOwner, packageState, package, view)) << view.result.toStdString();
  EXPECT_EQ(view.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk));
  // One line for the preparation and one for each item, in the order playlists, overlays,
  // templates.
  EXPECT_EQ(view.progress,
            (QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kPreparingData),
                         QStringLiteral("(p) Promo"), QStringLiteral("(o) News"), QStringLiteral("(o) Sport/Scores"),
                         QStringLiteral("(t) Lower Third"), QStringLiteral("(t) Sub/Big One")}));
  EXPECT_EQ(read(templates() + QStringLiteral("Sub/Big One/label.psd")), QByteArray(4096, 'B'));
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("Sport/Scores/programme.ini")));
  // The exported description named the template in lower case between an id line and a time stamp
  // line. The import drops these three lines and puts one line with the template's real spelling
  // at the end.
  EXPECT_TRUE(text(labels() + QStringLiteral("News/tv_descr.ini"))
                  .endsWith(QStringLiteral("TITLE = Hello News\r\nTemplate = Lower Third\r\n")));
  // The event was written with a backslash; the import writes the reference with a slash.
  EXPECT_TRUE(
      text(playlists() + QStringLiteral("Promo/Morning.KXeve")).contains(QStringLiteral("overlay = Sport/Scores\r\n")));
  // The unpacking batch, byte for byte: every item of a kind ticked, the
  // kind's whole folder.
  const QString z = packages::seven_zip_batch_name(programFolder());
  EXPECT_EQ(read(temp_folder() + QStringLiteral("unzip2.cmd")),
            (z + QStringLiteral(" x package.zeb -ounpacked playlists/* overlays/* templates/* -y -r\r\n"
                                "IF ERRORLEVEL 1 GOTO ERR\r\n"
                                "GOTO END\r\n:ERR\r\nCOPY unzip2.cmd unzip2.err\r\n:END\r\n"))
                .toLatin1());

  // Every name taken, rename mode: copies under free names, references follow them.
  write(labels() + QStringLiteral("News/bind.ini"), lines({QStringLiteral("machine=BAR01")}));
  // No choices are passed: a line whose name is taken starts in rename mode.
  ASSERT_TRUE(import_package(*stateOwner, packageState, package, view)) << view.result.toStdString();
  // The copied playlist has to lead to the copied overlay; the old name would show the workspace's
  // own "News" instead.
  EXPECT_TRUE(
      text(playlists() + QStringLiteral("Promo(1)/Morning.KXeve")).contains(QStringLiteral("overlay = News(1)\r\n")));
  EXPECT_TRUE(text(playlists() + QStringLiteral("Promo(1)/Morning.KXeve"))
                  .contains(QStringLiteral("overlay = Sport/Scores(1)\r\n")));
  // A name that differs in case is the same overlay.
  EXPECT_FALSE(
      text(playlists() + QStringLiteral("Promo(1)/Morning.KXeve")).contains(QStringLiteral("overlay = news\r\n")));
  // "Orphan" did not travel in the package and got no new name, so the line that names it is kept.
  EXPECT_TRUE(
      text(playlists() + QStringLiteral("Promo(1)/Morning.KXeve")).contains(QStringLiteral("overlay = Orphan\r\n")));
  // The workspace's own playlist still leads to its own overlay: references are changed in the
  // imported copies alone.
  EXPECT_TRUE(text(playlists() + QStringLiteral("Promo/Morning.KXeve")).contains(QStringLiteral("overlay = News\r\n")));
  // The same holds one level down: the copied overlay names the copied template, and the next
  // check shows that the old overlay names the old one.
  EXPECT_TRUE(text(labels() + QStringLiteral("News(1)/tv_descr.ini"))
                  .endsWith(QStringLiteral("\r\nTemplate = Lower Third(1)\r\n")));
  EXPECT_TRUE(
      text(labels() + QStringLiteral("News/tv_descr.ini")).endsWith(QStringLiteral("\r\nTemplate = Lower Third\r\n")));
  // The number goes on the last part of a nested name; the copy stays in "Sub" beside the
  // original.
  EXPECT_TRUE(QFileInfo::exists(templates() + QStringLiteral("Sub/Big One(1)/programme.ini")));
  // The package was exported without bindings, and the copy does not inherit those of the
  // workspace's "News".
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral("News(1)/bind.ini")));

  // Overwrite, keeping the workspace's bindings: the old folders go to the recycle folder.
  write(labels() + QStringLiteral("News/label.0000.png"), "rendered");
  // Turns renaming off for every line. All the names exist after the imports before, so each item
  // replaces a folder.
  const auto overwriteAll = [](packages::ImportSession& s) {
    for (int i = 0; i < s.lines().size(); ++i) {
      s.click_line(i);
      s.set_rename(i, false);
    }
    // Lets the replaced overlay keep the binding written above, although the rest of its folder is
    // recycled.
    s.set_ignore_bindings(true);
  };
  ASSERT_TRUE(import_package(*stateOwner, packageState, package, view, overwriteAll)) << view.result.toStdString();
  // "Promo(2)" is the next free name, which renaming would have used.
  EXPECT_FALSE(QFileInfo::exists(playlists() + QStringLiteral("Promo(2)")));
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral("News/label.0000.png")));
  // The frame left with the old folder, so the new overlay does not show a picture rendered from
  // the old one.
  EXPECT_EQ(read(labels() + QStringLiteral("_recycled_/News/label.0000.png")), QByteArray("rendered"));
  // The binding of the workspace was carried over into the new folder.
  EXPECT_EQ(read(labels() + QStringLiteral("News/bind.ini")), lines({QStringLiteral("machine=BAR01")}));
  // Playlists are recycled below the workspace's root, in a folder for their kind, whereas
  // overlays and templates have a recycle folder inside their own folder.
  EXPECT_TRUE(QFileInfo::exists(other_workspace() + QStringLiteral("_recycled_/playlists/Promo/Morning.KXeve")));
  EXPECT_TRUE(QFileInfo::exists(templates() + QStringLiteral("_recycled_/Lower Third/programme.ini")));

  // One overlay left out: the other overlay's folder alone is unpacked.
  const auto withoutNews = [](packages::ImportSession& s) { s.set_ticked(s.lines().indexOf("(o) News"), false); };
  ASSERT_TRUE(import_package(*stateOwner, packageState, package, view, withoutNews)) << view.result.toStdString();
  const QByteArray partial = read(temp_folder() + QStringLiteral("unzip2.cmd"));
  // With one overlay unticked, the wildcard for that kind gives way to single folders, while the
  // other two kinds keep theirs.
  EXPECT_TRUE(partial.contains(" playlists/* overlays/") && partial.contains(" templates/* -y -r") &&
              !partial.contains("overlays/*"))
      << partial.toStdString();
  // The catalogue still holds the unticked overlay with its number, so the loop can check both:
  // the folder of "News" must be missing and that of "Sport/Scores" present.
  for (const workspace::CatalogueItem& item : workspace::owner().state().PackageCatalogue) {
    if (item.Kind != workspace::CatalogueKind::kOverlay) continue;
    EXPECT_EQ(QFileInfo::exists(temp_folder() + QStringLiteral("unpacked/overlays/%1").arg(item.Number)),
              item.Name != "News")
        << item.Name.toStdString();
  }
}

// An event of the playlist holds a line this workspace cannot read (a date
// no calendar has). Where its overlays keep their names, it lands as it is.
// Where they land under new names, a rewrite would lose the line, and the
// file left as it is would name the workspace's own overlays: the import is
// refused, naming the line, and nothing changes.
TEST_F(ExportImportTest, AnEventThatCannotTakeTheOverlaysNewNamesRefusesTheImport) {
  const QByteArray damaged =
      QByteArray("\xEF\xBB\xBF") + lines({QStringLiteral(";event"), QString(), QStringLiteral("from_date = 31.13.2024"),
                                          QStringLiteral("overlay = News")});
  write(playlists() + QStringLiteral("Promo/Damaged.KXeve"), damaged);
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kPlaylist, QStringLiteral("Promo"), out,
                          false, view));
  const QString package = out + QStringLiteral("Promo.peot.zeb");

  use_workspace(other_workspace());
  ASSERT_TRUE(import_package(*stateOwner, packageState, package, view)) << view.result.toStdString();
  // With all names free nothing has to be rewritten, so even the unreadable line arrives byte for
  // byte.
  EXPECT_EQ(read(playlists() + QStringLiteral("Promo/Damaged.KXeve")), damaged);

  // The temp folder is left out, as a refused import may still have unpacked the package there.
  const auto before = fingerprint(other_workspace(), temp_folder());
  EXPECT_FALSE(import_package(*stateOwner, packageState, package, view));
  const workspace::MessageTable& table = stateOwner->state().messages;
  // The message gives the playlist, the event, the line number and the line itself, so the user
  // can find and mend it.
  EXPECT_EQ(view.result, workspace::MSG(table, workspace::msg::kImportError) + QStringLiteral("\r\n") +
                             workspace::MSG(table, workspace::msg::kDiskFileReadWrite) +
                             QStringLiteral("\r\n(p) Promo: the event Damaged could not be given the overlays' new "
                                            "names: its line 3 cannot be read (from_date = 31.13.2024)"));
  // The items without a fault are held back too: the import goes in as a whole or not at all.
  EXPECT_EQ(fingerprint(other_workspace(), temp_folder()), before);
}

// The line "LATE" follows the three template lines. A rewrite that cut the file off at the first
// of them would lose it.
TEST_F(ExportImportTest, ARetargetedDescriptorKeepsTheLinesAfterItsTemplateLines) {
  write(labels() + QStringLiteral("News/tv_descr.ini"),
        lines({QStringLiteral("[DATA]"), QStringLiteral("TITLE = Hello"),
               QStringLiteral("TemplateTID = 0123456789.tid"), QStringLiteral("Template = lower third"),
               QStringLiteral("TemplateTimeStamp = 2017-03-05 07:04:09"),
               QStringLiteral("LATE = written after the template")}));
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, QStringLiteral("News"), out, false, view));
  use_workspace(other_workspace());
  make_template(QStringLiteral("Lower Third"));  // taken: the package's lands as "Lower Third(1)"
  ASSERT_TRUE(import_package(*stateOwner, packageState, out + QStringLiteral("News.ot.zeb"), view))
      << view.result.toStdString();
  // The three template lines are gone, "LATE" has moved up behind "TITLE", and the new template
  // line stands at the end. The overlay itself keeps its name, since "News" is free in this
  // workspace.
  EXPECT_EQ(text(labels() + QStringLiteral("News/tv_descr.ini")),
            QStringLiteral(
                "[DATA]\r\nTITLE = Hello\r\nLATE = written after the template\r\nTemplate = Lower Third(1)\r\n"));
}

// Another program may write the keys without blanks around "=" or in other
// letter case: those lines name the template as well and are retargeted.
TEST_F(ExportImportTest, TemplateLinesWrittenInAnotherFormAreRetargetedToo) {
  // The three keys are written without blanks, two of them in other letter case. A line that was
  // missed would leave the overlay with two template names.
  write(labels() + QStringLiteral("News/tv_descr.ini"),
        lines({QStringLiteral("[DATA]"), QStringLiteral("TITLE = Hello"), QStringLiteral("templatetid=0123456789.tid"),
               QStringLiteral("TEMPLATE=lower third"), QStringLiteral("TemplateTimeStamp=2017-03-05 07:04:09")}));
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, QStringLiteral("News"), out, false, view));
  use_workspace(other_workspace());
  make_template(QStringLiteral("Lower Third"));
  ASSERT_TRUE(import_package(*stateOwner, packageState, out + QStringLiteral("News.ot.zeb"), view))
      << view.result.toStdString();
  // The new line has the usual form with blanks around "=", whatever form the old one had.
  EXPECT_EQ(text(labels() + QStringLiteral("News/tv_descr.ini")),
            QStringLiteral("[DATA]\r\nTITLE = Hello\r\nTemplate = Lower Third(1)\r\n"));
}

// Works on the session directly instead of through import_package, because it checks the lines
// between the steps and starts the same session twice.
TEST_F(ExportImportTest, LinesTicksAndStates) {
  ASSERT_TRUE(export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, QStringLiteral("Sport/Scores"),
                          out, false, view));
  use_workspace(other_workspace());
  // Made after use_workspace has scanned the register; the import still has to find the name
  // taken.
  make_template(QStringLiteral("Sub/Big One"));
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.LastImportFile = out + QStringLiteral("Scores.ot.zeb");
  });
  packages::ImportSession s(*stateOwner, packageState, view);
  ASSERT_TRUE(s.read_package_catalogue().ok);
  // Lines are addressed by their place in this list: 0 is the overlay and 1 its template.
  EXPECT_EQ(s.lines(), (QStringList{QStringLiteral("(o) Sport/Scores"), QStringLiteral("(t) Sub/Big One")}));
  EXPECT_TRUE(s.next_enabled());
  // The overlay's name is free, so the options are shown but disabled and renaming is off.
  const packages::ItemLineState fresh = s.click_line(0);
  EXPECT_TRUE(fresh.showOptions);
  EXPECT_FALSE(fresh.optionsEnabled);
  EXPECT_FALSE(fresh.rename);
  EXPECT_EQ(fresh.stateText, workspace::MSG(stateOwner->state().messages, workspace::msg::kOverlayNewOne));
  // The template's name is taken, so there is a choice to make, and it starts with renaming.
  const packages::ItemLineState taken = s.click_line(1);
  EXPECT_TRUE(taken.optionsEnabled);
  EXPECT_TRUE(taken.rename);
  EXPECT_EQ(taken.stateText,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kTemplateAlreadyExistsWorkspace));
  // The unticked template is neither unpacked nor deployed; the overlay
  // keeps naming the workspace's template.
  s.set_ticked(1, false);
  // A line that is not imported has no options to offer.
  EXPECT_FALSE(s.click_line(1).showOptions);
  // A file where the overlay's parent folder should be: the import fails
  // and changes nothing.
  QDir(labels() + QStringLiteral("Sport")).removeRecursively();
  // The overlay's target is "Sport/Scores", so a file called "Sport" blocks the parent folder it
  // needs.
  write(labels() + QStringLiteral("Sport"), "a file");
  const auto before = fingerprint(other_workspace(), temp_folder());
  s.start_import();
  while (s.tick()) {
  }
  EXPECT_EQ(packageState.state().ImportState, packages::ImportStateCode::kFailed);
  EXPECT_EQ(view.status[1], packages::StatusPicture::kBad);
  EXPECT_EQ(fingerprint(other_workspace(), temp_folder()), before);
  // With the obstacle gone the same session is started again; its ticks still hold, and the state
  // code has to go from failed to finished.
  QFile::remove(labels() + QStringLiteral("Sport"));
  s.start_import();
  while (s.tick()) {
  }
  EXPECT_EQ(packageState.state().ImportState, packages::ImportStateCode::kFinished) << view.result.toStdString();
  // "Sub/Big One(1)" is the name the template would have got, had it stayed ticked.
  EXPECT_FALSE(QFileInfo::exists(templates() + QStringLiteral("Sub/Big One(1)")));
  // The line is still in the lower case of the exported file: as the template is not imported, the
  // description is left alone.
  EXPECT_TRUE(text(labels() + QStringLiteral("Sport/Scores/tv_descr.ini"))
                  .contains(QStringLiteral("Template = sub/big one\r\n")));
  // The template was unticked before, so now nothing is left to import and the wizard may not go
  // on.
  s.set_ticked(0, false);
  EXPECT_FALSE(s.next_enabled());
}

// The main window's render command takes an imported overlay as it landed:
// opened, its description names the template under the name it got. (The
// load into kx-sim follows once the pipeline writes the bank files.)
TEST_F(ExportImportTest, ImportedOverlayRendersWithItsRenamedTemplate) {
  // The fixture's graphic is a row of letters and cannot be rendered, so a real PSD file takes its
  // place before the export.
  const QString graphic = templates() + QStringLiteral("Lower Third/label.psd");
  // The fixture's font dictionary names a font file it does not hold: the
  // example's pixel layers only, without its type layer.
  psdwriter::Document pixelsOnly = psdwriter::example_lower_third();
  pixelsOnly.layers.pop_back();
  ASSERT_TRUE(psdwriter::write_psd_file(pixelsOnly, QFile::encodeName(graphic).toStdString()));
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, QStringLiteral("News"), out, false, view));

  // Both names are taken; the workspace's own template holds no graphic.
  use_workspace(other_workspace());
  make_overlay(QStringLiteral("News"), QStringLiteral("Lower Third"));
  // Gives this template a description but no graphic. An overlay wrongly tied to the workspace's
  // "Lower Third" could therefore not be rendered, and the test would notice.
  write(templates() + QStringLiteral("Lower Third/programme.ini"), lines({QStringLiteral(";programme")}));
  workspace::scan_templates(*stateOwner);
  ASSERT_TRUE(import_package(*stateOwner, packageState, out + QStringLiteral("News.ot.zeb"), view))
      << view.result.toStdString();
  // "News" is taken here, so the imported overlay lands as "News(1)".
  const QString overlay = labels() + QStringLiteral("News(1)/");

  // Exchanges the fixture's program folder for the one the build fills, so that the render works
  // with the programs built there.
  workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.env.programFolder = testsupport::bin_dir() + QLatin1Char('/');
    w.env.dataFolder = w.env.programFolder;
  });
  // Answers every question that loading or rendering may ask, as no user is there to do it.
  answer_questions(workspace::Answer::kOk);
  // Loading starts from the overlay's name and folder in the state, so both are set before the
  // call.
  stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayName = QStringLiteral("News(1)");
    w.overlay.OverlayFolder = overlay;
  });
  // A reference to the state, not a copy: the check below reads what load_overlay has filled in.
  const workspace::CurrentOverlay& current = stateOwner->state().overlay;
  workspace::load_overlay(*stateOwner, testsupport::fake_services());
  // The description leads to the renamed template, not to the workspace's own one.
  EXPECT_EQ(current.TemplateFolder, templates() + QStringLiteral("Lower Third(1)/"));

  // The render command is given the state, the window, the raster step and the pause; they are
  // declared before it and so outlive it.
  pipeline::PipelineOwner pipelineState;
  pipeline_test::RecorderView window;
  // Connects the window's save with the real saving of the settings, so the description is written
  // as it would be in the program.
  window.onSave = [&] { return pipeline::save_overlay_settings(*stateOwner, pipelineState).ok(); };
  pipeline_test::FakeRasterStep raster;
  pipeline_test::FakePause pause;
  pipeline::RenderCommand render(*stateOwner, pipelineState, window, raster, pause);
  // If the render fails, the files found in the overlay's folder show how far it came.
  ASSERT_EQ(render.run(), pipeline::RenderOutcome::kRendered) << testsupport::entries(overlay).join(' ').toStdString();
  // The description used for the render names the template in lower case, with the number the
  // import gave it.
  EXPECT_TRUE(
      text(overlay + QStringLiteral("tv_descr.used")).contains(QStringLiteral("\r\nTemplate = lower third(1)\r\n")))
      << text(overlay + QStringLiteral("tv_descr.used")).toStdString();
  // The width and height come first, padded to four digits: 320 by 120 gives "0320 0120", the size
  // the first frame is checked for below.
  EXPECT_TRUE(read(overlay + QStringLiteral("label.times")).startsWith("0320 0120\r\n"))
      << read(overlay + QStringLiteral("label.times")).toStdString();
  EXPECT_EQ(QImage(overlay + QStringLiteral("label.0000.png")).size(), QSize(320, 120));
  // The workspace's own overlay has a similar name, and the render must not have written into its
  // folder.
  EXPECT_FALSE(QFile::exists(labels() + QStringLiteral("News/label.times")));
}

}  // namespace
