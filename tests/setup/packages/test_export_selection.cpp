// The export steps without their windows: the three selection trees built
// from the workspace folders, the choice of a node with its proposed name,
// the package name check and the selection summary.

#include <gtest/gtest.h>

#include "setup/packages/export_selection.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using packages::WizardTree;

// Copies the list into a QStringList, which gtest can compare as a whole and which the tests can
// sort.
QStringList entries(const common::StringList& list) {
  QStringList out;
  for (const QString& s : list) out << s;
  return out;
}

// "path marker" of every node but the root, in tree order.
QStringList shape(const WizardTree& tree) {
  QStringList out;
  // Index 0 is the root, whose label is a message text; the tests check it separately. Joining
  // path and marker lets one string pin both: a "Sport/Goal" node with marker "t" gives
  // "Sport/Goal t".
  for (size_t i = 1; i < tree.nodes.size(); ++i)
    out << tree.node_path(tree.nodes[i].key) + QLatin1Char(' ') + tree.nodes[i].marker;
  return out;
}

class ExportSelectionTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // Root labels, errors and summaries are compared with MSG lookups instead of literal wording,
    // so the default texts have to be in the state before a test body runs.
    workspace::load_default_MSG(*stateOwner);
  }
  const packages::ExportSelection& selection() const { return packageState.state().selection; }

  // Chooses the node of `path` (the root for "") on the step.
  void choose(packages::ExportSelectionModel& model, packages::WizardStep step, const QString& path) {
    // The tree is built anew on each call, so it reflects the folders as they are at that moment.
    const WizardTree tree = step == packages::WizardStep::kTemplate  ? packages::template_tree(stateOwner->state())
                            : step == packages::WizardStep::kOverlay ? packages::overlay_tree(stateOwner->state())
                                                                     : packages::playlist_tree(stateOwner->state());
    // A key is the root key, the path and a closing slash. The root key already ends in a slash,
    // so "Sub/Big One" is looked up as the root label followed by "/Sub/Big One/".
    const packages::WizardNode* node = tree.find(path.isEmpty() ? tree.nodes[0].key : tree.nodes[0].key + path + '/');
    // A failed ASSERT here leaves this helper before the null node is read, but the calling test
    // goes on.
    ASSERT_NE(node, nullptr) << path.toStdString();
    model.choose_node(step, path, node->marker, path.isEmpty());
  }
};

// Fills the three workspace folders with ordinary, nested and borderline entries, then compares
// each tree with the full list of expected nodes, so an extra node fails as well as a missing one.
TEST_F(ExportSelectionTest, TreesShowWhatCanBeExported) {
  make_template("Lower Third");
  make_template("Sport/Goal");
  make_template("Sport/Goal/Replay");  // a template inside a template
  // Directly under the root, "_recycled_" is left out with its content. One level down, as in
  // "Sport/_recycled_/Kept", the same name is listed like any other folder.
  make_template("_recycled_/Gone");
  make_template("Sport/_recycled_/Kept");
  make_overlay("News", "Lower Third");
  write(labels() + "Plain/temp/temp.image", "bank");  // a temp folder without sub-folders
  write(labels() + "Plain/temp/deeper/x.txt", "x");   // shown as the parent of a folder below it
  make_overlay("Odd/temp", "Lower Third");            // a "temp" that is an overlay
  make_overlay("_recycled_/Old", "Lower Third");
  make_event("Promo", "Morning", {"News"});
  write(playlists() + "Promo/notes.txt", "x");
  write(playlists() + "Empty/notes.txt", "x");      // no event file: not listed
  write(playlists() + "Deep/sub/Late.KXeve", "x");  // too deep: not listed
  write(playlists() + "Promo/.KXeve", "x");         // no base name

  const WizardTree templates_tree = packages::template_tree(stateOwner->state());
  EXPECT_EQ(templates_tree.nodes[0].text, workspace::MSG(stateOwner->state().messages, workspace::msg::kAllTemplates));
  EXPECT_EQ(templates_tree.nodes[0].key,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kAllTemplates) + '/');
  QStringList t = shape(templates_tree);
  // Sorting keeps sibling order out of the test. A space sorts before a slash, so "Sport/Goal t"
  // comes ahead of "Sport/Goal/Replay t".
  t.sort();
  EXPECT_EQ(t, (QStringList{"Lower Third t", "Lower Third/sub f", "Sport f", "Sport/Goal t", "Sport/Goal/Replay t",
                            "Sport/Goal/Replay/sub f", "Sport/Goal/sub f", "Sport/_recycled_ f",
                            "Sport/_recycled_/Kept t", "Sport/_recycled_/Kept/sub f"}));

  const WizardTree overlays = packages::overlay_tree(stateOwner->state());
  EXPECT_EQ(overlays.nodes[0].text, workspace::MSG(stateOwner->state().messages, workspace::msg::kAllOverlays));
  QStringList o = shape(overlays);
  o.sort();
  EXPECT_EQ(o, (QStringList{"News t", "Odd f", "Odd/temp t", "Plain f", "Plain/temp f", "Plain/temp/deeper f"}));

  const WizardTree lists = packages::playlist_tree(stateOwner->state());
  EXPECT_EQ(lists.nodes[0].text, workspace::MSG(stateOwner->state().messages, workspace::msg::kAllPlaylists));
  // Compared unsorted: the playlist folder has to come before its event.
  EXPECT_EQ(shape(lists), (QStringList{"Promo f", "Promo/Morning t"}));
  // The path leaves out the root's own label, so the root itself has an empty path.
  EXPECT_EQ(lists.node_path(lists.nodes[0].key), "");
}

// Walks one model through the template and overlay steps. Each choice replaces the lists left by
// the one before, so the order of the calls matters to the expected values.
TEST_F(ExportSelectionTest, ChoosingTemplatesAndOverlays) {
  make_template("Sub/Big One");
  make_overlay("Sport/Scores", "Sub/Big One");
  make_overlay("Orphan", "No Such Template");
  // Runs after the folders exist, so that the template names held by the overlays can be matched;
  // "No Such Template" stays unmatched.
  workspace::scan_templates(*stateOwner);
  packages::ExportSelectionModel model(*stateOwner, packageState);

  model.enter_step(packages::WizardStep::kTemplate);
  EXPECT_EQ(model.view().extension, ".t.zeb");
  choose(model, packages::WizardStep::kTemplate, "Sub/Big One");
  // The proposed name is the last part of the path with its space turned into an underscore,
  // because a space inside a package name is rejected.
  EXPECT_EQ(model.view().nameText, "Big_One");
  EXPECT_EQ(entries(selection().SelTemplates), QStringList{"Sub/Big One"});
  EXPECT_TRUE(model.view().exportEnabled[0]);
  choose(model, packages::WizardStep::kTemplate, "Sub");
  EXPECT_TRUE(selection().SelTemplates.is_empty());
  EXPECT_FALSE(model.view().exportEnabled[0]);
  EXPECT_EQ(model.view().nameText, "Big_One");  // the name stays until an item is chosen

  model.enter_step(packages::WizardStep::kOverlay);
  EXPECT_EQ(model.view().extension, ".ot.zeb");
  choose(model, packages::WizardStep::kOverlay, "Orphan");
  EXPECT_FALSE(model.view().exportEnabled[1]);
  EXPECT_EQ(model.view().infoOverlay,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kNoTemplateFoundOverlay));
  EXPECT_TRUE(selection().SelOverlays.is_empty());
  choose(model, packages::WizardStep::kOverlay, "Sport/Scores");
  EXPECT_EQ(model.view().nameText, "Scores");
  EXPECT_EQ(entries(selection().SelOverlays), QStringList{"Sport/Scores"});
  // Entries count from 1 and run parallel to SelOverlays; the value is a place in SelTemplates,
  // also from 1. Here overlay 1, "Sport/Scores", uses template 1, "Sub/Big One".
  EXPECT_EQ(selection().SelOverlayTemplates[1], 1);
  // The template was not chosen on this step; it comes in because the overlay uses it.
  EXPECT_EQ(entries(selection().SelTemplates), QStringList{"Sub/Big One"});
  EXPECT_EQ(model.view().infoOverlay,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kTemplateUsed) + " Sub/Big One\r\n" +
                workspace::MSG(stateOwner->state().messages, workspace::msg::kTemplateExportedAlongOverlay));
  // A folder node empties the lists while "EXPORT >" stays enabled: the
  // package then holds only its catalogue.
  choose(model, packages::WizardStep::kOverlay, "Sport");
  EXPECT_TRUE(selection().SelOverlays.is_empty());
  EXPECT_TRUE(selection().SelTemplates.is_empty());
  EXPECT_TRUE(model.view().exportEnabled[1]);
}

// Runs a table of names through the check, then prepares an export. Outer spaces are accepted and
// trimmed later, an inner space gives message 62, and a colon, slash or quote gives 61. A name of
// nothing but spaces counts as empty.
TEST_F(ExportSelectionTest, PackageNamesAreCheckedOnAllThreeSteps) {
  make_template("T");
  packages::ExportSelectionModel model(*stateOwner, packageState);
  model.enter_step(packages::WizardStep::kTemplate);
  choose(model, packages::WizardStep::kTemplate, "T");
  const struct {
    const char* name;
    int message;  // 0: valid; -1: invalid without a text
  } cases[] = {{"Good", 0}, {"  Padded  ", 0}, {"two words", 62}, {"a:b", 61},
               {"a/b", 61}, {"q\"", 61},       {"", -1},          {"   ", -1}};
  for (const auto& c : cases) {
    model.check_package_name(QString::fromUtf8(c.name));
    const packages::ExportStepsView& v = model.view();
    // The view keeps the text exactly as typed, padding and invalid characters included.
    EXPECT_EQ(v.nameText, QString::fromUtf8(c.name)) << c.name;
    if (c.message == 0) {
      EXPECT_FALSE(v.errorVisible) << c.name;
      EXPECT_TRUE(v.exportEnabled[0]) << c.name;
    } else {
      EXPECT_TRUE(v.errorVisible) << c.name;
      EXPECT_EQ(v.errorText, c.message > 0 ? workspace::MSG(stateOwner->state().messages, c.message) : QString())
          << c.name;
      // A bad name disables the buttons of all three steps, not just that of the step entered.
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(v.exportEnabled[i]) << c.name << " step " << i + 2;
      // The export refuses a bad name by itself, without relying on the disabled button.
      EXPECT_FALSE(model.prepare_export(packages::WizardStep::kTemplate)) << c.name;
    }
  }
  // The table ends with an invalid name, so a valid one must be set before the export can be
  // prepared.
  model.check_package_name("  Padded  ");
  workspace::owner().change(workspace::Aspect::kStartup,
                            [&](workspace::Workspace& w) { w.startup.LastExportFolder = "/out/"; });
  ASSERT_TRUE(model.prepare_export(packages::WizardStep::kTemplate));
  EXPECT_EQ(selection().PackageName, "Padded.t.zeb");
  // The folder already ends in a slash and is simply put in front: "/out/" and "Padded.t.zeb".
  EXPECT_EQ(selection().PackagePath, "/out/Padded.t.zeb");
}

// Chooses a playlist whose events repeat an overlay, name one without a template and name a path
// outside the folder, and checks what is collected. It also checks that the collecting leaves the
// current overlay as it was.
TEST_F(ExportSelectionTest, PlaylistSummaryAndTheMainWindowsStateStays) {
  make_template("Shared");
  make_template("Own");
  make_overlay("A", "Shared");
  make_overlay("B", "Shared");
  make_overlay("C", "Missing");
  make_event("Promo", "Morning", {"A", "C"});
  make_event("Promo", "Noon", {"B", "A", "..\\..\\escape"});
  make_event("Promo", "Quiet", {});
  workspace::scan_templates(*stateOwner);
  // The main window's own overlay.
  workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayFolder = labels() + "Main/";
    w.overlay.TemplateName = "Mine";
  });
  // A copy, not a reference, so the comparison at the end is with the values from before the model
  // ran.
  const workspace::CurrentOverlay keptOverlay = workspace::owner().state().overlay;

  packages::ExportSelectionModel model(*stateOwner, packageState);
  model.enter_step(packages::WizardStep::kPlaylist);
  // Unlike the other two steps, this one has no extension until a playlist is chosen.
  EXPECT_EQ(model.view().extension, "");
  choose(model, packages::WizardStep::kPlaylist, "Promo");
  EXPECT_EQ(model.view().extension, ".peot.zeb");
  EXPECT_EQ(model.view().nameText, "Promo");
  EXPECT_EQ(entries(selection().SelPlaylists), QStringList{"Promo"});
  QStringList events = entries(selection().SelEvents);
  events.sort();
  // The event without overlays keeps its place as an empty entry.
  EXPECT_EQ(events, (QStringList{"", "Promo/Morning", "Promo/Noon"}));
  // A and B remain: A is named by two events but counted once, C drops out because its template is
  // missing, and the "..\\..\\escape" entry adds nothing.
  EXPECT_EQ(entries(selection().SelOverlays).size(), 2);
  // "Own" is not used by any of the overlays, so it stays out.
  EXPECT_EQ(entries(selection().SelTemplates), QStringList{"Shared"});
  QString info = workspace::MSG(stateOwner->state().messages, workspace::msg::kExportCounts);
  // One playlist, three events with the empty one counted, two overlays and one template.
  info.replace("$1", "1").replace("$2", "3").replace("$3", "2").replace("$4", "1");
  EXPECT_EQ(model.view().infoPlaylist, info);
  // An overlay without its template does not block a playlist, whereas on the overlay step
  // choosing such an overlay disables the button.
  EXPECT_TRUE(model.view().exportEnabled[2]);

  // An event node empties the name, the extension and the selection.
  choose(model, packages::WizardStep::kPlaylist, "Promo/Morning");
  EXPECT_EQ(model.view().nameText, "");
  EXPECT_EQ(model.view().extension, "");
  EXPECT_TRUE(selection().SelPlaylists.is_empty());
  EXPECT_TRUE(selection().SelOverlays.is_empty());
  EXPECT_FALSE(model.view().exportEnabled[2]);

  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, keptOverlay.OverlayFolder);
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, keptOverlay.TemplateName);
}

// Names are matched without regard to case, so "Sport\\News" and "sport/NEWS"
// name one folder: it goes into the package once. Under two numbers it
// would make a package that names one workspace folder twice, which the
// import refuses.
TEST_F(ExportSelectionTest, OneFolderUnderNamesOfOtherCaseIsExportedOnce) {
  make_template("Shared");
  make_overlay("Sport/News", "Shared");
  // Differs from the folder "Shared" in case alone, so both overlays must end up with the same
  // template.
  make_overlay("Solo", "SHARED");
  make_event("Promo", "Morning", {"Sport\\News", "Solo"});
  make_event("Promo", "Noon", {"sport/NEWS", "SOLO"});
  workspace::scan_templates(*stateOwner);

  packages::ExportSelectionModel model(*stateOwner, packageState);
  model.enter_step(packages::WizardStep::kPlaylist);
  choose(model, packages::WizardStep::kPlaylist, "Promo");
  const QStringList overlays = entries(selection().SelOverlays);
  // ASSERT, because the next lines read both entries by index.
  ASSERT_EQ(overlays.size(), 2) << overlays.join(", ").toStdString();
  // Either spelling may be kept, but the separator must be a slash even though the first event
  // writes a backslash.
  EXPECT_EQ(overlays[0].compare("Sport/News", Qt::CaseInsensitive), 0);
  EXPECT_EQ(overlays[1].compare("Solo", Qt::CaseInsensitive), 0);
  EXPECT_EQ(entries(selection().SelTemplates).size(), 1);
  const std::vector<int32_t> templates(selection().SelOverlayTemplates.begin(), selection().SelOverlayTemplates.end());
  // Both overlays point to template 1; a second number would mean that "SHARED" had been taken for
  // another template.
  EXPECT_EQ(templates, (std::vector<int32_t>{1, 1}));
}

}  // namespace
