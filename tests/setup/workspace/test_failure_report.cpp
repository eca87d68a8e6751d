// ZEB-Setup's report of a handler that failed: the debug log always, the
// message-box service unless the run is unattended.

#include <gtest/gtest.h>

#include "setup/workspace/failure_report.h"
#include "tests/support/fake_services.h"
#include "workspace_fixture.h"

namespace {

// Collects what the message-box service is asked to show, so that a test can compare it with the
// debug log.
class FailureReportTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    // The log lies in the root folder, which is known only after the settings are loaded and has
    // to exist before the first report.
    QDir().mkpath(root());
    testsupport::fake_services().on_inform = [this](const QString& text, const QString& title) {
      // Title and text are joined into one string, so a single comparison checks both.
      shown << title + "|" + text;
    };
  }
  QStringList shown;
};

TEST_F(FailureReportTest, LoggedAndShownThroughTheService) {
  workspace::report_handler_failure(*stateOwner, "An operation failed: the disk is full");
  EXPECT_EQ(shown, QStringList({"Tolsey ZEB Setup v3.0.237|An operation failed: the disk is full"}));
  EXPECT_EQ(read(root() + "KX-Labels_debug.log"),
            QByteArray("2017-03-05 07:04:09 An operation failed: the disk is full\r\n\r\n"));
}

TEST_F(FailureReportTest, UnattendedRunsOnlyLogIt) {
  for (workspace::UnattendedCode unattended :
       {workspace::UnattendedCode::kAutomatic, workspace::UnattendedCode::kRenderRequested,
        workspace::UnattendedCode::kLoadRequestFinished}) {
    // The code is set through the owner's change(), under the aspect that the options belong to.
    stateOwner->change(workspace::Aspect::kOptions,
                       [&](workspace::Workspace& w) { w.options.Unattended = unattended; });
    workspace::report_handler_failure(*stateOwner, "An operation failed: x");
  }
  EXPECT_TRUE(shown.isEmpty());
  // One entry for each of the three codes; the log grows with each report and is not started anew.
  EXPECT_EQ(read(root() + "KX-Labels_debug.log").count("An operation failed: x"), 3);
}

}  // namespace
