// KX-Pictor run as a whole program in a temporary overlay folder.

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/pictor/program_helpers.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/heavy_templates.h"
#include "tools/psdwriter/psd_blocks.h"

using pictortest::state_lines;
using testsupport::entries;
using testsupport::read_file;

namespace {

// The whole output of a run whose command file cannot be used, so the tests compare with it for
// equality.
const char kParseError[] = "An Error occurred during parsing command line options... Won't work.\n";

using KxPictorProgram = pictortest::ProgramTest;
using pictortest::canvas;
using pictortest::png_format;

}  // namespace

TEST_F(KxPictorProgram, WithoutArgumentsExits22) {
  const auto r = run({});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 22);
  EXPECT_EQ(r.out, "No command line parameter... Won't work.\n");
  // A run refused at its command line leaves no file behind, not even an end state.
  EXPECT_TRUE(entries(overlay).isEmpty());
}

// "--help" or "-h" alone prints the usage and ends well; with anything
// else beside it, it is no "/c" and ends as any such command line does.
TEST_F(KxPictorProgram, HelpAlonePrintsTheUsage) {
  for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
    const auto r = run({help});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    // Compares the first line alone, so the rest of the usage text can change freely.
    EXPECT_TRUE(r.out.startsWith("usage: KX-Pictor /c FILE\n")) << r.out.toStdString();
  }
  const auto r = run({"--help", "more"});
  EXPECT_EQ(r.exitCode, 22);
  EXPECT_EQ(r.out, "No command line parameter... Won't work.\n");
  EXPECT_TRUE(entries(overlay).isEmpty());
}

TEST_F(KxPictorProgram, DamagedOrMissingCommandFileExits22) {
  write_command_file("/a /f:.");
  QByteArray line = read_file(at("pictor.bin"));
  // The line keeps its length and differs in its last character alone, so it is the content that
  // gets refused.
  line[line.size() - 1] = line.back() == 'G' ? 'H' : 'G';
  ASSERT_TRUE(testsupport::write_file(at("damaged.bin"), line));
  // An end state from an earlier run, put there to show that a run refused this early leaves it
  // untouched.
  ASSERT_TRUE(testsupport::write_file(at("pictor.end.state"), "earlier\r\n"));
  for (const QStringList& args :
       {QStringList{"/c", "damaged.bin"}, QStringList{"/c", "missing.bin"}, QStringList{"/c"}}) {
    const auto r = run(args);
    EXPECT_EQ(r.exitCode, 22) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, kParseError);
  }
  // no run took place: an earlier end state stays as it was
  EXPECT_EQ(read_file(at("pictor.end.state")), "earlier\r\n");
}

TEST_F(KxPictorProgram, EchoesOptionsAndEndsWith64WithoutADescriptor) {
  write_command_file("/a /m /f:. /t:/tpl/ /o:/root/", "Pictor.BIN");
  // A numbered state file left by an earlier run; the folder listing below shows that the new run
  // clears it away.
  ASSERT_TRUE(testsupport::write_file(at("pictor.037.state"), "old"));
  const auto r = run();
  EXPECT_EQ(r.exitCode, 64);
  EXPECT_EQ(r.out,
            "Debuggable: yes\n"
            "Interactive: no\n"
            "Descriptor path: .\n"
            "Template path: /tpl/\n"
            "Don't generate png: no\n"
            "System font dictionary path: /root/\n"
            "./tv_descr.ini was not found\n");
  // Unlike a refused command line, a missing descriptor counts as a run: it ends with 64 but
  // writes an end state. The command file keeps its place and the case of its name.
  EXPECT_EQ(entries(overlay), (QStringList{"Pictor.BIN", "pictor.end.state"}));
  const QString program = QDir(testsupport::bin_dir()).filePath("KX-Pictor");
  // The missing descriptor is reported on the console; the end state holds the start and end lines
  // without an ERROR line between them.
  EXPECT_EQ(state_lines(at("pictor.end.state")), (QStringList{"START: " + program, "END"}));
}

// An empty "/f:" still finds the descriptor in the overlay folder, and without "/o:" the font
// dictionary path is the program's own folder. The key TemplateTID does not stand in for Template.
TEST_F(KxPictorProgram, DefaultsAndDescriptorWithoutTemplate) {
  write_command_file("/a /f:");
  write_descriptor("TemplateTID = x\r\nNAME = y\r\n");
  const auto r = run({"/cpictor.bin"});
  EXPECT_EQ(r.exitCode, 64);
  EXPECT_TRUE(r.out.contains("System font dictionary path: " + QFile::encodeName(testsupport::bin_dir()) + "/\n"));
  EXPECT_TRUE(r.out.endsWith("No information about template in tv-descr.ini. Aborting\n"));
  EXPECT_EQ(state_lines(at("pictor.end.state")).size(), 2);
}

TEST_F(KxPictorProgram, TemplateOutsideTheRootIsRefused) {
  write_render_options();
  // A template that does exist, so that "good/../../overlay" climbs out from a real folder.
  write_template("good", "t.psd", canvas());
  // Four ways out of the root: a plain climb, a climb after a valid folder, an absolute path and a
  // climb written with a backslash.
  for (const QString& value :
       {QString("../overlay"), QString("good/../../overlay"), QString("/etc"), QString("..\\x")}) {
    write_descriptor("Template = " + value + "\r\n");
    const auto r = run();
    EXPECT_EQ(r.exitCode, 64) << value.toStdString();
    EXPECT_TRUE(r.out.contains("lies outside the template root. Aborting")) << value.toStdString();
    const QStringList lines = state_lines(at("pictor.end.state"));
    // START, ERROR and END. The check is fatal because the next line reads the second entry.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("ERROR: 64 Template ")) << lines[1].toStdString();
    // The overlay folder exists and is what two of the values lead to; a times file named after it
    // would mean it had been taken for a template.
    EXPECT_FALSE(entries(overlay).contains("overlay.times"));
  }
}

TEST_F(KxPictorProgram, StillTemplate) {
  psdwriter::Document doc = canvas(1920, 1080);
  doc.layers.push_back(psdwriter::solid_layer("back", 0, 0, 4, 4, 255, 0, 0));
  psdwriter::Layer half = psdwriter::solid_layer("half", 10, 10, 2, 1, 0, 0, 255);
  half.opacity = 128;
  // One sample for each of the two pixels. Together with the layer's opacity of 128 they give the
  // alphas 128 and 0 checked below.
  half.channels[0].samples = {255, 1};  // transparency: full, almost none
  doc.layers.push_back(half);
  doc.layers.push_back(psdwriter::solid_layer("hidden {SHOW=}", 20, 20, 2, 2, 0, 255, 0));
  write_template("label set", "label.psd", doc);
  write_render_options();
  // The name differs from the folder "label set" in case and must still find it. SHOW is present
  // but empty, which hides the third layer just as a missing field would.
  write_descriptor("Template = LABEL SET\r\nSHOW =\r\n");
  const auto r = run();
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  // The times file holds the canvas size and then one line for each frame; a still picture has one
  // frame with the time 0.
  EXPECT_EQ(read_file(at("label.times")), "1920 1080\r\n0\r\n");
  // Bit depth 8 and PNG colour type 6, which is RGB with alpha.
  EXPECT_EQ(png_format(at("label.0000.png")), std::make_pair(8, 6));
  const QImage frame(at("label.0000.png"));
  ASSERT_EQ(frame.size(), QSize(1920, 1080));
  EXPECT_EQ(frame.pixelColor(1, 1), QColor(255, 0, 0, 255));
  EXPECT_EQ(frame.pixelColor(10, 10).alpha(), 128);  // 255 * 128 / 255
  EXPECT_EQ(frame.pixelColor(10, 10).blue(), 255);
  EXPECT_EQ(frame.pixelColor(11, 10).alpha(), 0);  // 1 * 128 / 255
  EXPECT_EQ(frame.pixelColor(21, 21).alpha(), 0);  // hidden: SHOW is empty
  EXPECT_EQ(frame.pixelColor(100, 100).alpha(), 0);
  // The text stops after "Layer #2" because that layer is hidden and need not be reported as
  // copied.
  EXPECT_TRUE(r.out.contains("Layer #0 - copied.\nLayer #1 - copied.\nLayer #2"));
  const QStringList lines = state_lines(at("pictor.end.state"));
  EXPECT_EQ(lines.first(), "START: " + QDir(testsupport::bin_dir()).filePath("KX-Pictor"));
  EXPECT_TRUE(lines[1].startsWith("TEMPL: ") && lines[1].endsWith("label set")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "FILE: label.psd");
  EXPECT_EQ(lines.last(), "END");
  // One state file is left at the end, the end state; those written on the way are gone.
  EXPECT_EQ(entries(overlay).filter(".state").size(), 1);
}

TEST_F(KxPictorProgram, AnimatedTemplateFollowsFrameStates) {
  psdwriter::Document doc = canvas(64, 32);
  // Three frames, each an identifier with its delay in hundredths of a second. The times file
  // gives milliseconds, so 10, 10 and 50 become 100, 100 and 500.
  doc.resources = {psdwriter::animation_resource({{11, 10}, {12, 10}, {13, 50}})};
  psdwriter::Layer box = psdwriter::solid_layer("box", 0, 0, 4, 4, 0, 255, 0);
  psdwriter::LayerState first, moved, gone;
  first.frames = {11};
  moved.frames = {12};
  // Ten pixels to the right takes the 4 x 4 box from columns 0 to 3 to columns 10 to 13. In the
  // second frame x = 1 is therefore empty and x = 11 filled.
  moved.dx = 10;
  moved.opacityPercent = 50;
  gone.frames = {13};
  gone.enabled = false;
  box.blocks.push_back(psdwriter::frame_state_block({first, moved, gone}));
  doc.layers = {box};
  // Just the last suffix is dropped from the file name: "a.b.psd" gives "a.b.times" and
  // "a.b.0000.png".
  write_template("anim", "a.b.psd", doc);
  write_render_options();
  write_descriptor("Template = anim\r\n");
  const auto r = run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(read_file(at("a.b.times")), "0064 0032\r\n100\r\n100\r\n500\r\n");
  const QImage f0(at("a.b.0000.png")), f1(at("a.b.0001.png")), f2(at("a.b.0002.png"));
  EXPECT_EQ(f0.pixelColor(1, 1), QColor(0, 255, 0, 255));
  EXPECT_EQ(f0.pixelColor(11, 1).alpha(), 0);
  EXPECT_EQ(f1.pixelColor(1, 1).alpha(), 0);
  // Half of 255 is 127.5, so either way of rounding is accepted.
  EXPECT_NEAR(f1.pixelColor(11, 1).alpha(), 128, 1);
  // every layer hidden: a fully transparent 8-bit RGBA frame
  EXPECT_EQ(png_format(at("a.b.0002.png")), std::make_pair(8, 6));
  ASSERT_EQ(f2.size(), QSize(64, 32));
  // Every third pixel in both directions is enough here, since the box measures 4 x 4 and cannot
  // slip between the samples.
  for (int y = 0; y < 32; y += 3) {
    for (int x = 0; x < 64; x += 3) ASSERT_EQ(f2.pixelColor(x, y).alpha(), 0);
  }
  EXPECT_TRUE(r.out.contains("Layers: 1; Frames: 3"));
  EXPECT_TRUE(r.out.contains("\nFrame: 2"));
}

// A frame for which a layer has no state of its own: the layer keeps its own
// place there, and the next frame's state stays with the next frame (taken
// by position, every later frame would show its successor's state).
TEST_F(KxPictorProgram, AFrameWithoutALayerStateLeavesTheOthersInPlace) {
  psdwriter::Document doc = canvas(64, 32);
  doc.resources = {psdwriter::animation_resource({{11, 10}, {12, 10}, {13, 10}})};
  psdwriter::Layer box = psdwriter::solid_layer("box", 0, 0, 4, 4, 0, 255, 0);
  // The states name frames 11 and 13 and leave out 12. Taken by position, the second state would
  // move the box in the middle frame already.
  psdwriter::LayerState first, moved;
  first.frames = {11};
  moved.frames = {13};
  moved.dx = 10;
  box.blocks.push_back(psdwriter::frame_state_block({first, moved}));
  doc.layers = {box};
  write_template("gap", "g.psd", doc);
  write_render_options();
  write_descriptor("Template = gap\r\n");
  ASSERT_EQ(run().exitCode, 0);
  const QImage f1(at("g.0001.png")), f2(at("g.0002.png"));
  // The middle frame has the box at its own place and nothing at x = 11; the last frame is the
  // other way round.
  EXPECT_EQ(f1.pixelColor(1, 1).alpha(), 255);
  EXPECT_EQ(f1.pixelColor(11, 1).alpha(), 0);
  EXPECT_EQ(f2.pixelColor(1, 1).alpha(), 0);
  EXPECT_EQ(f2.pixelColor(11, 1).alpha(), 255);
}

TEST_F(KxPictorProgram, SixteenBitLayerLargerThanTheCanvas) {
  // A 16-bit template whose one layer overhangs the 8 x 6 canvas on every
  // side, with ZIP-with-prediction channels, in the layer information and
  // in an "Lr16" block as image editors store it: each frame pixel is the
  // layer's own.
  constexpr int kW = 12, kH = 8, kLeft = -2, kTop = -1;
  // Each channel follows a formula of its own, so a swapped channel, a shifted row or a prediction
  // undone wrongly shows up as a wrong value.
  auto red = [](int x, int y) { return (x * 20 + y) % 256; };
  auto green = [](int x, int y) { return (y * 30 + x * 3) % 256; };
  auto blue = [](int x, int y) { return (x + y) * 10 % 256; };
  auto alpha = [](int x, int y) { return (x + y) % 3 == 0 ? 128 : 255; };
  psdwriter::Layer big = psdwriter::solid_layer("big", kLeft, kTop, kW, kH, 0, 0, 0);
  for (auto& ch : big.channels) {
    ch.compression = 3;
    // Two bytes for each sample. The buffer solid_layer made is replaced as a whole, since its
    // samples are for another depth.
    ch.samples.assign(2u * kW * kH, 0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Channel -1 is the transparency; 0, 1 and 2 are red, green and blue.
        const int v = ch.id == -1 ? alpha(x, y) : ch.id == 0 ? red(x, y) : ch.id == 1 ? green(x, y) : blue(x, y);
        const std::size_t at = 2u * static_cast<std::size_t>(y * kW + x);
        // With both bytes equal the 16-bit value scales back to exactly v: 41 is stored as 0x2929,
        // and 0x2929 / 257 is 41.
        ch.samples[at] = static_cast<std::uint8_t>(v);  // v * 257, big-endian
        ch.samples[at + 1] = static_cast<std::uint8_t>(v);
      }
    }
  }
  // The same layer is stored in both places in turn. The second template overwrites the first
  // under the same name, and so does its frame.
  for (const bool inLr16 : {false, true}) {
    SCOPED_TRACE(inLr16 ? "Lr16" : "layer information");
    psdwriter::Document doc = canvas(8, 6);
    doc.depth = 16;
    if (inLr16) {
      doc.globalBlocks.push_back({"Lr16", psdwriter::write_layer_list({big}, -1, 16)});
    } else {
      doc.layers = {big};
    }
    write_template("deep", "deep.psd", doc);
    write_render_options();
    write_descriptor("Template = deep\r\n");
    const auto r = run();
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    const QStringList lines = state_lines(at("pictor.end.state"));
    // Checked apart from the exit code, because a template that fails still lets the run end with
    // 0.
    EXPECT_FALSE(lines.join('\n').contains("ERROR")) << lines.join('\n').toStdString();
    const QImage frame(at("deep.0000.png"));
    ASSERT_EQ(frame.size(), QSize(8, 6));
    for (int cy = 0; cy < 6; ++cy) {
      for (int cx = 0; cx < 8; ++cx) {
        // From canvas to layer coordinates: canvas pixel (0, 0) is layer pixel (2, 1), so it must
        // have red 41, green 36, blue 30 and alpha 128.
        const int x = cx - kLeft, y = cy - kTop;
        const QColor c = frame.pixelColor(cx, cy);
        ASSERT_NEAR(c.alpha(), alpha(x, y), 1) << cx << "," << cy;
        ASSERT_NEAR(c.red(), red(x, y), 1) << cx << "," << cy;
        ASSERT_NEAR(c.green(), green(x, y), 1) << cx << "," << cy;
        ASSERT_NEAR(c.blue(), blue(x, y), 1) << cx << "," << cy;
      }
    }
  }
}

TEST_F(KxPictorProgram, ThirtyTwoBitLayersAreLeftOutWithAWarning) {
  psdwriter::Document doc = canvas(4, 2);
  doc.depth = 32;
  psdwriter::Layer layer = psdwriter::solid_layer("deep", 0, 0, 4, 2, 0, 0, 0);
  for (auto& ch : layer.channels) {
    ch.compression = 0;
    // Four bytes for each of the 4 x 2 pixels, all the same, so byte order makes no difference.
    ch.samples.assign(4u * 4 * 2, 0x3F);  // 32-bit floats near 0.75
  }
  doc.layers = {layer};
  write_template("float", "float.psd", doc);
  write_render_options();
  write_descriptor("Template = float\r\n");
  const auto r = run();
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  const QString state = state_lines(at("pictor.end.state")).join('\n');
  EXPECT_TRUE(state.contains("WARNING: 1:  layer 'deeps' failed: layers of 32-bit documents are not drawn"))
      << state.toStdString();
  // A layer that cannot be drawn is a warning and not an error: the template goes on and still
  // gets its frame, here a fully transparent one.
  EXPECT_FALSE(state.contains("ERROR")) << state.toStdString();
  const QImage frame(at("float.0000.png"));
  ASSERT_EQ(frame.size(), QSize(4, 2));
  EXPECT_EQ(frame.pixelColor(1, 1).alpha(), 0);
}

TEST_F(KxPictorProgram, VisibilityRulesFromTheDescriptor) {
  psdwriter::Document doc = canvas(8, 2);
  psdwriter::Layer logo = psdwriter::solid_layer("Logo {brand=acme}", 0, 0, 1, 1, 255, 255, 255);
  // The rule in the name overrules this flag: with BRAND = Acme the layer is drawn all the same.
  // The comparison ignores case in the field name and in the value.
  logo.flags = 2;  // hidden in the file
  // Two rules on one layer. It is shown when A and B are both given and also when both are
  // missing, but hidden when A is given alone.
  psdwriter::Layer both = psdwriter::solid_layer("{A=*}{B=*}", 1, 0, 1, 1, 255, 255, 255);
  // Shown when SHOW has a value, and hidden when the field is missing, as in the last two cases.
  psdwriter::Layer price = psdwriter::solid_layer("Price {SHOW=}", 2, 0, 1, 1, 255, 255, 255);
  doc.layers = {logo, both, price};
  write_template("v", "v.psd", doc);
  write_render_options();
  struct Case {
    QString fields;
    int logo, both, price;  // expected alpha
  };
  const Case cases[] = {
      {"BRAND = Acme\r\nA = 1\r\nB = 2\r\nSHOW = x\r\n", 255, 255, 255},
      {"BRAND = other\r\nA = 1\r\n", 0, 0, 0},
      {"", 0, 255, 0},
  };
  for (const Case& c : cases) {
    write_descriptor("Template = v\r\n" + c.fields);
    ASSERT_EQ(run().exitCode, 0);
    // Each run writes its frame under the same name, so the picture is loaded within the loop,
    // after the run of its own case.
    const QImage f(at("v.0000.png"));
    EXPECT_EQ(f.pixelColor(0, 0).alpha(), c.logo) << c.fields.toStdString();
    EXPECT_EQ(f.pixelColor(1, 0).alpha(), c.both) << c.fields.toStdString();
    EXPECT_EQ(f.pixelColor(2, 0).alpha(), c.price) << c.fields.toStdString();
  }
}

TEST_F(KxPictorProgram, DamagedTemplateBesideGoodOnes) {
  psdwriter::Document doc = canvas(4, 4);
  doc.layers.push_back(psdwriter::solid_layer("L", 0, 0, 2, 2, 1, 2, 3));
  write_template("mixed", "a good.psd", doc);
  // A percent pattern or square brackets in a file name have a meaning of their own to the image
  // library, a frame number or a choice of frames. Here they must be taken as plain characters, in
  // this name and the next.
  write_template("mixed", "pct%03d.psd", doc);
  write_template("mixed", "x[1] été.psd", doc);
  // The signature is right and the rest is not, so the file looks like a template until its header
  // is read.
  ASSERT_TRUE(testsupport::write_file(QDir(templates).filePath("mixed/b broken.psd"), "8BPS not really"));
  write_render_options();
  write_descriptor("Template = mixed\r\n");
  const auto r = run();
  // One bad template does not change the exit code; the caller learns of it from the ERROR line in
  // the end state.
  EXPECT_EQ(r.exitCode, 0);
  for (const char* name : {"a good.0000.png", "pct%03d.0000.png", "x[1] été.0000.png"}) {
    EXPECT_EQ(QImage(at(QString::fromUtf8(name))).size(), QSize(4, 4)) << name;
  }
  EXPECT_EQ(read_file(at("a good.times")), "0004 0004\r\n0\r\n");
  EXPECT_FALSE(entries(overlay).contains("b broken.times"));
  const QStringList lines = state_lines(at("pictor.end.state"));
  const QStringList errors = lines.filter("ERROR:");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("ERROR: 2001 Psd open error")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith("mixed/b broken.psd"));
  EXPECT_TRUE(r.out.contains("Caught morvo exception: Psd open error"));
  // The broken file is announced with a FILE line too, so its error can be matched to it.
  EXPECT_EQ(lines.filter("FILE: ").size(), 4);
}

// Paths are bytes here: a template whose path holds non-ASCII characters
// is read where it lies, and its errors name it there.
TEST_F(KxPictorProgram, ATemplateWithANonAsciiPathIsReadInPlace) {
  psdwriter::Document doc = canvas(4, 4);
  doc.layers.push_back(psdwriter::solid_layer("L", 0, 0, 2, 2, 1, 2, 3));
  const QString folder = QString::fromUtf8("\xC3\xA9tiquette");
  write_template(folder, QString::fromUtf8("caf\xC3\xA9.psd"), doc);
  // A broken file beside the good one, so that there is an error line whose path can be checked
  // byte for byte.
  ASSERT_TRUE(testsupport::write_file(QDir(templates).filePath(folder + QString::fromUtf8("/d\xC3\xA9j\xC3\xA0.psd")),
                                      "8BPS not really"));
  write_render_options();
  write_descriptor("Template = " + folder + "\r\n");
  const auto r = run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(QImage(at(QString::fromUtf8("caf\xC3\xA9.0000.png"))).size(), QSize(4, 4));
  const QStringList errors = state_lines(at("pictor.end.state")).filter("ERROR:");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(folder + QString::fromUtf8("/d\xC3\xA9j\xC3\xA0.psd"))) << errors[0].toStdString();
  // The template is not copied to a plainly named stand-by file on the way.
  EXPECT_FALSE(entries(overlay).contains("tmp.psd"));
}

TEST_F(KxPictorProgram, InteractiveRunWithoutAnAnswerRendersNothing) {
  write_template("t", "t.psd", canvas());
  // No "/a" here, so the program asks before it renders.
  write_command_file("/f:. /t:" + platform::ShortPath(templates + "/"));
  write_descriptor("Template = t\r\n");
  const auto r = run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("Interactive: yes\n"));
  EXPECT_TRUE(r.out.contains("start? (y/n): "));
  // Without an answer the program still goes through its normal ending: exit code 0, the closing
  // prompt, and END in the state file.
  EXPECT_TRUE(r.out.endsWith("\nPress a key to exit...\n"));
  EXPECT_FALSE(entries(overlay).contains("t.times"));
  EXPECT_EQ(state_lines(at("pictor.end.state")).last(), "END");
}

TEST_F(KxPictorProgram, LinksUnderTheOutputNamesAreReplacedNotFollowed) {
  // Links planted in the overlay folder under the names of a frame, a times
  // file and their temporaries, all pointing at one file outside.
  const QString victim = dir.filePath("victim.txt");
  ASSERT_TRUE(testsupport::write_file(victim, "keep"));
  psdwriter::Document doc = canvas();
  doc.layers.push_back(psdwriter::solid_layer("back", 0, 0, 4, 4, 255, 0, 0));
  write_template("set", "label.psd", doc);
  write_template("set", "other.psd", doc);
  write_render_options();
  write_descriptor("Template = set\r\n");
  // For "label" the links stand under the finished names, for "other" under the temporary ones, so
  // both the writing and the final renaming meet a link.
  for (const char* name : {"label.0000.png", "label.times", ".other.0000.png.part", ".other.times.part"}) {
    ASSERT_TRUE(QFile::link(victim, at(name))) << name;
  }
  const auto r = run();
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  // Had a link been followed anywhere, the file outside would now hold a picture or a times text.
  EXPECT_EQ(read_file(victim), "keep");
  for (const char* name : {"label.0000.png", "label.times", "other.0000.png", "other.times"}) {
    // Plain files stand where the links were, and the checks below show that they hold the real
    // output.
    EXPECT_FALSE(QFileInfo(at(name)).isSymLink()) << name;
  }
  EXPECT_EQ(QImage(at("label.0000.png")).size(), QSize(16, 8));
  EXPECT_EQ(QImage(at("other.0000.png")).size(), QSize(16, 8));
  EXPECT_EQ(read_file(at("other.times")), "0016 0008\r\n0\r\n");
  EXPECT_TRUE(entries(overlay).filter(".part").isEmpty()) << entries(overlay).join(' ').toStdString();
}

TEST_F(KxPictorProgram, TemplateLinkedFromOutsideTheRootIsRefused) {
  // A link inside the root to a folder outside it: the folder as it
  // resolves lies outside, and nothing is read or written there.
  const QString elsewhere = dir.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  psdwriter::Document doc = canvas();
  ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(elsewhere + "/t.psd").toStdString()));
  ASSERT_TRUE(QFile::link(elsewhere, QDir(templates).filePath("linked")));
  write_template("inner", "t.psd", doc);
  // The counterpart to the link above: it is a link as well, but its target lies inside the root.
  ASSERT_TRUE(QFile::link(QDir(templates).filePath("inner"), QDir(templates).filePath("alias")));
  // With "/n" no PNG is made, so the times file is what shows whether a template was processed.
  write_command_file("/a /n /f:. /t:" + platform::ShortPath(templates + "/"));
  write_descriptor("Template = Linked\r\n");
  const auto r = run();
  EXPECT_EQ(r.exitCode, 64);
  EXPECT_TRUE(r.out.contains("lies outside the template root. Aborting")) << r.out.toStdString();
  // A processed template gets a "keys.used" file in its folder, as the end of this test shows; its
  // absence here means nothing was written through the link.
  EXPECT_EQ(entries(elsewhere), QStringList{"t.psd"});
  EXPECT_FALSE(entries(overlay).contains("t.times"));
  // A link that stays inside the root is a template like any other.
  write_descriptor("Template = alias\r\n");
  EXPECT_EQ(run().exitCode, 0);
  EXPECT_TRUE(entries(overlay).contains("t.times"));
  // Written through the link into the folder it leads to, which is allowed because that folder is
  // in the root.
  EXPECT_TRUE(entries(QDir(templates).filePath("inner")).contains("keys.used"));
}

// A frame that cannot be written (a folder stands under its name; the
// overlay folder on a disk with no room for it) is the template's failure
// with a code of its own and the reason, never code 0; what stood under the
// frame's name stays, and no half-written file is left.
TEST_F(KxPictorProgram, AFrameThatCannotBeWrittenFailsWithItsCodeAndReason) {
  // Noise does not compress: its frame takes about 1.5 MB.
  psdwriter::Document doc = canvas(700, 700);
  doc.layers.push_back(psdwriter::noise_layer("noise", 700, 700));
  write_template("t", "label.psd", doc);
  struct Case {
    const char* name;
    bool smallDisk;
    QString reason;
  };
  const Case cases[] = {
      {"a folder under the frame's name", false, "cannot write ./label.0000.png: "},
      {"a full disk", true, "cannot write ./label.0000.png: Disk full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves a folder under the frame's name, so each case starts with an empty
    // overlay folder.
    QDir(overlay).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(overlay));
    // Declared outside the condition so that the disk lasts through the run and the checks, and is
    // given up before the next case clears the folder.
    std::unique_ptr<testsupport::SmallDisk> disk;
    if (c.smallDisk) {
      disk = std::make_unique<testsupport::SmallDisk>(overlay, 2 << 20);
      // The skip ends the whole test at this point; the case with the folder comes first, so it
      // has been checked by then.
      if (!disk->mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
    }
    // Written after the disk is mounted, since a mount hides what was in the folder before.
    write_render_options();
    write_descriptor("Template = t\r\n");
    if (c.smallDisk) {
      // The disk has 2 MiB, enough for the frame, so it is filled up to the last 64 KiB. This
      // comes after the command file and descriptor are written, so that those two still fit.
      ASSERT_TRUE(disk->leave_free("filler", 64 << 10));
    } else {
      // The folder has something in it, so a rename cannot replace it, and removing it to make
      // room would be noticed.
      ASSERT_TRUE(QDir().mkpath(at("label.0000.png/kept")));
    }
    const auto r = run();
    // The failure belongs to the template, so the run itself ends with 0 and code 3000 stands in
    // the state file.
    EXPECT_EQ(r.exitCode, 0);
    const QStringList errors = state_lines(at("pictor.end.state")).filter("ERROR:");
    ASSERT_EQ(errors.size(), 1) << r.out.toStdString();
    EXPECT_TRUE(errors[0].startsWith("ERROR: 3000 " + c.reason)) << errors[0].toStdString();
    EXPECT_TRUE(r.out.contains(("Caught magick++ exception: " + c.reason).toUtf8())) << r.out.toStdString();
    EXPECT_TRUE(entries(overlay).filter(".part").isEmpty()) << entries(overlay).join(' ').toStdString();
    if (!c.smallDisk) {
      EXPECT_TRUE(QFileInfo(at("label.0000.png/kept")).isDir());
    }
  }
}

TEST_F(KxPictorProgram, TemplatesOutOfProportionToTheirFileAreRefused) {
  // Files of a few bytes or MB that claim images beyond what a render may
  // hold, or a rectangle upside down, are refused with their error line
  // before any pixel is decoded; the template beside them renders.
  psdwriter::Document good = canvas(4, 4);
  good.layers.push_back(psdwriter::solid_layer("L", 0, 0, 2, 2, 1, 2, 3));
  write_template("heavy", "a good.psd", good);
  write_template("heavy", "big zip.psd", psdwriter::big_zip_layer(30000, 64));
  psdwriter::Document hugeCanvas = canvas(20000, 20000);
  // Leaves the flattened picture out, so the file stays small although its header claims 400
  // million pixels.
  hugeCanvas.compositeImage = false;
  write_template("heavy", "huge canvas.psd", hugeCanvas);
  write_template("heavy", "upside down.psd", psdwriter::upside_down_layer(30000, 64));
  write_render_options();
  write_descriptor("Template = heavy\r\n");
  const auto r = run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(QImage(at("a good.0000.png")).size(), QSize(4, 4));
  const QStringList errors = state_lines(at("pictor.end.state")).filter("ERROR:");
  ASSERT_EQ(errors.size(), 3) << errors.join("\n").toStdString();
  const QString beyond = " GiB, more than the 2.0 GiB a render may take";
  // The sizes match 8 bytes for each pixel: 20000 x 20000 pixels are 3.2 billion bytes, 2.98 GiB,
  // shown as 3.0, and 30000 x 30000 are 7.2 billion, shown as 6.7.
  const QString ends[] = {"heavy/big zip.psd: its canvas and layer images need 6.7" + beyond,
                          "heavy/huge canvas.psd: its canvas and layer images need 3.0" + beyond,
                          "heavy/upside down.psd"};
  // The errors are expected in the order of the file names, so a template added to this folder has
  // to keep that order in the list above.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(errors[i].startsWith("ERROR: 2001 Psd open error")) << errors[i].toStdString();
    EXPECT_TRUE(errors[i].endsWith(ends[i])) << errors[i].toStdString();
  }
  // Refused before any output: neither a times file nor a frame exists that could be taken for a
  // result.
  for (const char* name : {"big zip", "huge canvas", "upside down"}) {
    EXPECT_FALSE(QFile::exists(at(QString(name) + ".times"))) << name;
    EXPECT_FALSE(QFile::exists(at(QString(name) + ".0000.png"))) << name;
  }
}

TEST_F(KxPictorProgram, CanvasSidesThatMakeNoPictureAreRefusedBeforeTheTimesFile) {
  // The header's sides are unsigned 32-bit numbers: 0, 2^31 and more (read
  // as negative) and sides past what any editor writes make no picture; the
  // template is refused with its error line and leaves no times file, in a
  // render and in an analysis.
  struct Case {
    const char* name;
    // As signed numbers 0x80000000 is -2147483648 and 0xFFFFFFFF is -1. The width 300001 is one
    // more than the 300000 pixels the large document format allows.
    std::uint32_t w, h;
  } const cases[] = {{"zero", 0, 4}, {"two31", 0x80000000u, 0x80000000u}, {"max", 0xFFFFFFFFu, 4}, {"wide", 300001, 2}};
  for (const Case& c : cases) {
    psdwriter::Document doc = canvas(4, 4);
    // The sides are changed after canvas() has made a valid document, so the header alone is odd.
    doc.width = c.w;
    doc.height = c.h;
    doc.compositeImage = false;
    write_template("odd", QString(c.name) + ".psd", doc);
  }
  psdwriter::Document good = canvas(4, 4);
  good.layers.push_back(psdwriter::solid_layer("L", 0, 0, 2, 2, 1, 2, 3));
  write_template("odd", "good.psd", good);
  for (const bool analysis : {false, true}) {
    write_command_file(QString(analysis ? "/n " : "") + "/a /f:. /t:" + platform::ShortPath(templates + "/"));
    write_descriptor("Template = odd\r\n");
    const auto r = run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QFile::exists(at("good.times")));
    const QStringList errors = state_lines(at("pictor.end.state")).filter("ERROR:");
    // One error for each odd template and none for the good one, in the render and in the analysis
    // alike.
    ASSERT_EQ(errors.size(), 4) << errors.join("\n").toStdString();
    // The message gives the sides as the unsigned numbers of the header, not as the negative ones
    // they turn into.
    EXPECT_TRUE(errors.filter("odd/two31.psd: its canvas of 2147483648 x 2147483648 pixels is no picture").size() == 1)
        << errors.join("\n").toStdString();
    for (const Case& c : cases) {
      EXPECT_FALSE(QFile::exists(at(QString(c.name) + ".times"))) << c.name;
      EXPECT_FALSE(QFile::exists(at(QString(c.name) + ".0000.png"))) << c.name;
    }
  }
}
