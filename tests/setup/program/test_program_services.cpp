// The services the program makes its state owner with: the questions and
// messages through the boxes it is given and the end that stops the process
// at once; and the analysis render for opening overlays, made on the owner.

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "setup/program/program_services.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

const QDateTime kSource(QDate(2020, 2, 2), QTime(8, 0, 0));

class ProgramServicesTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    use_fake_programs({"KX-Pictor", "Framesplit"});
  }
  testsupport::FakeServices boxes;
  int ended = 0;
  program::ProgramServices services{boxes, [this] { ++ended; }};
};

TEST_F(ProgramServicesTest, TheRenderServiceRunsTheAnalysisRenderForOpeningOverlays) {
  file(templ + "a.psd", kSource);
  program::ProgramRender render(*stateOwner);
  render.render_template(workspace::owner().state().settings.TemplatesFolder, "Shop Front", folder);
  EXPECT_EQ(calls(folder), QStringList({"KX-Pictor\t/c\tpictor.bin"}));
}

TEST_F(ProgramServicesTest, QuestionsMessagesAndTheEndGoWhereTheProgramSaid) {
  boxes.answers = {workspace::Answer::kRetry};
  EXPECT_EQ(services.ask("Go on?", "Title", workspace::Buttons::kRetryCancel, workspace::BoxIcon::kQuestion),
            workspace::Answer::kRetry);
  services.inform("Done", "Note");
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].title, "Title");
  EXPECT_EQ(boxes.asked[0].buttons, workspace::Buttons::kRetryCancel);
  EXPECT_EQ(boxes.informed_texts(), QStringList({"Done"}));
  EXPECT_EQ(ended, 0);
  services.end_program();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(boxes.ended, 0);
}

}  // namespace

// The program's end ends the process there and then: the caller's next
// step (a save, a message) never runs.
TEST(ProgramServicesDeathTest, TheProgramsEndEndsAtOnce) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        program::end_process_at_once();
        std::fputs("the caller went on\n", stderr);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}
