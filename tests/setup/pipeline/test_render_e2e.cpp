// The render command end to end with the real children: the batch runner,
// KX-Pictor, Framesplit, the batch's copies and pngquant, on an overlay of a
// template written by our PSD writer. A second command finds it current;
// changes of a field, of the template and of a frame's time render again; a
// stop request stops KX-Pictor; an unreadable font fails the render.

#include <QFile>

#include <memory>

#include "common/strings.h"
#include "platform/paths.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/render_command.h"
#include "setup/pipeline/rendered_panel.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using pipeline::RenderOutcome;
using workspace::owner;

constexpr qint64 kImageSize = 2000000;  // the stand-in raster step's bank image: 6 %

class RenderEndToEnd : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    command = std::make_unique<pipeline::RenderCommand>(*stateOwner, pipelineState, view, rasterStep, turnPause);
    use_real_programs();
    owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.EnchQuality = true; });
    pipeline::run_Typeready(stateOwner->env(), owner().state().settings.RootFolder);
    ASSERT_TRUE(QFile::exists(owner().state().settings.RootFolder + "fonts-dic.ini"));

    ASSERT_TRUE(
        write(templ + "programme.ini", "Program=Main\r\nFile=label.times\r\nFile=anim.times\r\nFile=logo.times\r\n"));
    write_psd("label.psd", pipeline_test::label_template());
    ASSERT_TRUE(write(templ + "anim.gif", pipeline_test::gif_animation({10, 20})));
    ASSERT_TRUE(write(templ + "sample.gif", pipeline_test::gif_animation({10})));
    ASSERT_TRUE(write(templ + "logo.0000.png", pipeline_test::png_frame("red")));
    ASSERT_TRUE(write(templ + "logo.0001.png", pipeline_test::png_frame("blue")));
    ASSERT_TRUE(write(templ + "logo.times", "30 20\r\n500\r\n500\r\n"));
    workspace::scan_templates(workspace::owner());

    workspace::OverlayField title;
    title.Field = "TITLE";
    title.Texts.append("Evening news");
    title.Count = 1;
    owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields.OverlayFields.append(title); });
    ASSERT_TRUE(pipeline::save_overlay_settings(*stateOwner, pipelineState).ok());
    workspace::Discover_Template(*stateOwner);
    ASSERT_EQ(owner().state().overlay.TemplateFolder, templ);

    view.onSave = [this] { return pipeline::save_overlay_settings(*stateOwner, pipelineState).ok(); };
    // Stands for the raster step of the bank side: a bank image in "temp".
    rasterStep.then = [this] {
      ++rasterSteps;
      QDir().mkpath(folder + "temp");
      QFile image(folder + "temp/temp.image");
      ASSERT_TRUE(image.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_TRUE(image.resize(kImageSize));
      view.flags.stop_flag = false;
    };
  }
  void write_psd(const QString& name, const psdwriter::Document& doc) {
    ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(templ + name).toStdString()));
  }
  // The render step of a load: save, reload, render when needed.
  int32_t render_step() {
    EXPECT_TRUE(pipeline::save_overlay_settings(*stateOwner, pipelineState).ok());
    workspace::restore_programme_ini(*stateOwner, folder);
    workspace::Populate_Programme_from_Times(*stateOwner);
    workspace::Discover_Template(*stateOwner);
    return pipeline::render_if_needed(*command);
  }
  QStringList list(const common::StringList& l) const { return QStringList(l.begin(), l.end()); }
  pipeline::RenderedPanel panel() const {
    return pipeline::rendered_panel(owner().state().messages, workspace::owner().state().runs.render);
  }
  static int colour_type(const QByteArray& png) { return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1; }

  std::unique_ptr<pipeline::RenderCommand> command;
  int rasterSteps = 0;
};

TEST_F(RenderEndToEnd, RendersTheOverlayAndFindsItCurrentAfterwards) {
  ASSERT_EQ(command->run(), RenderOutcome::kRendered);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(rasterSteps, 1);
  EXPECT_FALSE(view.flags.stop_flag);

  const QStringList files = testsupport::entries(folder);
  for (const char* f : {"label.0000.png", "label.0001.png", "label.0002.png", "label.times", "anim.0000.png",
                        "anim.0001.png", "anim.times", "logo.0000.png", "logo.0001.png", "logo.times",
                        "sample.0000.png", "sample.times", "programme.ini", "tv_descr.used", "pictor1.end.state"}) {
    EXPECT_TRUE(files.contains(f)) << f << "\n" << files.join(' ').toStdString();
  }
  EXPECT_FALSE(files.contains("label.0003.png"));
  EXPECT_EQ(read(folder + "label.times"), QByteArray("0320 0120\r\n100\r\n100\r\n100\r\n"));
  EXPECT_EQ(read(folder + "anim.times"), QByteArray("48 24\r\n100\r\n200\r\n"));
  EXPECT_EQ(read(folder + "logo.times"), read(templ + "logo.times"));
  EXPECT_EQ(read(folder + "tv_descr.used"), read(folder + "tv_descr.ini"));
  EXPECT_TRUE(read(folder + "tv_descr.used").contains("title = Evening news\r\nTemplateTID = "));
  // pngquant left palette images.
  for (const char* f : {"label.0001.png", "anim.0000.png", "logo.0000.png"}) {
    EXPECT_EQ(colour_type(read(folder + f)), 3) << f;
  }
  // The outcome and the panel.
  const workspace::RenderResult& r = workspace::owner().state().runs.render;
  EXPECT_FALSE(r.RenderTime.isNull());
  EXPECT_TRUE(r.RenderErrors.is_empty()) << list(r.RenderErrors).join('|').toStdString();
  EXPECT_TRUE(r.RenderWarnings.is_empty());
  EXPECT_EQ(r.MemoryUse, 6);
  const pipeline::RenderedPanel p = panel();
  // Under its heading the frames of each graphic, the graphics by name; the
  // frames of the template's preview picture are none of them.
  EXPECT_EQ(p.lines,
            QStringList({common::TimeStamp(r.RenderTime) + " Images rendered:", "anim.0000.png", "anim.0001.png",
                         "label.0000.png", "label.0001.png", "label.0002.png", "logo.0000.png", "logo.0001.png"}));
  EXPECT_TRUE(p.memoryVisible);
  EXPECT_EQ(p.memoryText, "images use 6% of memory");
  EXPECT_TRUE(p.exportEnabled);
  // The programme came from the template; its graphics have their frames.
  ASSERT_EQ(owner().state().programmes.Programmes[1].Entries.upper_bound(), 3);
  EXPECT_EQ(owner().state().programmes.Programmes[1].Entries[1].frames.FrameCount, 3);
  EXPECT_EQ(owner().state().programmes.Programmes[1].Entries[2].frames.FrameCount, 2);

  // A second render step of a load finds everything current.
  const QDateTime rendered = QFileInfo(folder + "pictor1.end.state").lastModified();
  EXPECT_EQ(render_step(), workspace::kRenderNotNeeded);
  EXPECT_EQ(view.saves, 1);
  EXPECT_EQ(QFileInfo(folder + "pictor1.end.state").lastModified(), rendered);
  EXPECT_EQ(pipeline::render_outdated(folder), pipeline::kMarkupOutdated) << "frames older than the image";
}

TEST_F(RenderEndToEnd, ChangesOfAFieldTheTemplateOrAFrameTimeRenderAgain) {
  ASSERT_EQ(command->run(), RenderOutcome::kRendered);
  ASSERT_EQ(render_step(), workspace::kRenderNotNeeded);

  owner().change(workspace::Aspect::kFields,
                 [&](workspace::Workspace& w) { w.fields.OverlayFields[1].Texts[1] = "Late news"; });
  EXPECT_EQ(render_step(), workspace::kRenderDescriptorChanged);
  EXPECT_EQ(command->last_outcome(), RenderOutcome::kRendered);
  EXPECT_TRUE(read(folder + "tv_descr.used").contains("title = Late news"));
  EXPECT_EQ(render_step(), workspace::kRenderNotNeeded);

  // The template: its PSD saved again, with a fourth frame.
  write_psd("label.psd", pipeline_test::label_template(320, 120, 4));
  EXPECT_NE(render_step(), workspace::kRenderNotNeeded);
  EXPECT_TRUE(QFile::exists(folder + "label.0003.png"));
  EXPECT_EQ(render_step(), workspace::kRenderNotNeeded);

  // A frame's time: the animation's second frame shows longer.
  ASSERT_TRUE(write(templ + "anim.gif", pipeline_test::gif_animation({10, 70})));
  EXPECT_NE(render_step(), workspace::kRenderNotNeeded);
  EXPECT_EQ(read(folder + "anim.times"), QByteArray("48 24\r\n100\r\n700\r\n"));
  EXPECT_EQ(render_step(), workspace::kRenderNotNeeded);
  EXPECT_EQ(rasterSteps, 4);
}

TEST_F(RenderEndToEnd, AStopRequestStopsKxPictorAndTheOutcomeSaysSo) {
  // Frames enough that a stop seen late on a busy machine still comes
  // before the last of them.
  write_psd("wide.psd", pipeline_test::label_template(640, 360, 400));
  ASSERT_TRUE(write(templ + "programme.ini", "Program=Main\r\nFile=label.times\r\nFile=wide.times\r\n"));
  // The operator confirms the stop question while KX-Pictor draws the wide
  // template (it writes a template's times file before its frames).
  view.onProgress = [this](int32_t p) {
    if (p > 0 && p < 40 && QFile::exists(folder + "wide.times")) view.flags.stop_flag = true;
  };
  EXPECT_EQ(command->run(), RenderOutcome::kStopped);
  EXPECT_TRUE(view.flags.stop_flag);
  EXPECT_EQ(rasterSteps, 0);
  EXPECT_FALSE(QFile::exists(folder + "wide.0399.png")) << "KX-Pictor stopped before its last frame";
  const workspace::RenderResult& r = workspace::owner().state().runs.render;
  EXPECT_EQ(list(r.RenderErrors), QStringList({"4000 Render cancelled by pictor.abort.request"}));
  EXPECT_EQ(panel().lines, QStringList({common::TimeStamp(r.RenderTime) + " Rendering failed:",
                                        "4000 Render cancelled by pictor.abort.request"}));
  EXPECT_FALSE(panel().exportEnabled);
  EXPECT_TRUE(testsupport::entries(folder).filter("abort").isEmpty());
  // Nothing of the stopped render is taken for current.
  workspace::restore_programme_ini(workspace::owner(), folder);
  EXPECT_EQ(workspace::render_needed(workspace::owner().state()), workspace::kRenderFrameMissing);
}

TEST_F(RenderEndToEnd, AnUnreadableFontFailsTheRender) {
  ASSERT_TRUE(write(templ + "broken.ttf", "this is no font"));
  ASSERT_TRUE(write(templ + "fonts-dic.ini", "ArialMT=broken.ttf\r\n"));
  EXPECT_EQ(command->run(), RenderOutcome::kFailed);
  EXPECT_TRUE(view.flags.stop_flag);
  EXPECT_EQ(rasterSteps, 0);
  const workspace::RenderResult& r = workspace::owner().state().runs.render;
  ASSERT_EQ(r.RenderErrors.upper_bound(), 1) << list(r.RenderErrors).join('|').toStdString();
  EXPECT_TRUE(pipeline::is_font_error(r.RenderErrors[1])) << r.RenderErrors[1].toStdString();
  EXPECT_TRUE(r.RenderErrors[1].startsWith("3000 ")) << r.RenderErrors[1].toStdString();
  const pipeline::RenderedPanel p = panel();
  ASSERT_EQ(p.lines.size(), 2);
  EXPECT_TRUE(p.lines[0].endsWith(" Rendering failed:"));
  EXPECT_EQ(p.lines[1], r.RenderErrors[1]);
  EXPECT_FALSE(QFile::exists(folder + "label.0000.png"));
}

}  // namespace
