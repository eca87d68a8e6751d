#include "pictor/run.h"

#include <Magick++.h>

#include <QFile>

#include <algorithm>
#include <iostream>
#include <memory>

#include "common/descriptor_file.h"
#include "common/pathnames.h"
#include "common/state_file.h"
#include "common/times_file.h"
#include "pictor/analysis.h"
#include "pictor/console.h"
#include "pictor/errors.h"
#include "pictor/failures.h"
#include "pictor/fonts.h"
#include "pictor/frame_writer.h"
#include "pictor/image_budget.h"
#include "pictor/progress.h"
#include "pictor/psd/document.h"
#include "pictor/raster.h"
#include "pictor/statelog.h"
#include "pictor/text_layer.h"
#include "pictor/visibility.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/work_pool.h"

namespace pictor {

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Joins a name to a folder as the run does: an empty folder is ".".
QString in_folder(const QString& folder, const QString& name) {
  const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
  return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

QString existing_or(const QString& path) {
  const QString found = platform::resolve_case(path);
  return found.isEmpty() ? path : found;
}

// Writes a whole file of the run through the atomic writer, under the
// spelling of a file of that name that exists in another case. A file that
// cannot be written is the image library's failure to write it (code 3000
// in the state file), with the reason ("cannot write ./a.0000.png: Disk
// full"); the file of that name keeps what it held.
void write_whole_file(const QString& path, const std::string& bytes) {
  const QByteArray data(bytes.data(), static_cast<int>(bytes.size()));
  const int error = platform::write_file_replacing(platform::resolve_for_write(path), data);
  if (error != platform::kFileOk) {
    throw Magick::ErrorFileOpen("cannot write " + utf8(path) + ": " + utf8(platform::file_error_text(error)));
  }
}

// The beginning of the line of a layer left out of a frame; the reason
// follows.
std::string layer_failure(const Psd::Layer& layer) { return " layer '" + layer.name + "s' failed: "; }

// What a step threw that is no standard exception, passed on to the run.
struct NotStandard {};

// Loads a template: its records first (all the analysis reads), then, for
// a render whose images stay within the bound, again with the channels it
// draws decoded (the colour and transparency channels; masks and extra
// channels are only checked). `canvasBudget` is what the bound leaves for
// the frame canvases. A template that cannot be read, or that needs more
// than the bound, throws its error.
std::unique_ptr<Psd::Document> load_template(const std::string& loadPath, bool analysis, std::int64_t& canvasBudget) {
  const std::string path = QFile::encodeName(QString::fromStdString(loadPath)).toStdString();
  auto records = std::make_unique<Psd::Document>();
  records->decodesChannel = [](std::int16_t) { return false; };
  if (records->load(path) != 0) throw morvo::Exception(morvo::kPsdOpenError, loadPath);
  const std::string badCanvas = canvas_refusal(*records);
  if (!badCanvas.empty()) throw morvo::Exception(morvo::kPsdOpenError, loadPath + badCanvas);
  if (analysis) return records;
  const ImageNeed need = image_need(*records);
  const std::string refused = refusal(need);
  if (!refused.empty()) throw morvo::Exception(morvo::kPsdOpenError, loadPath + refused);
  canvasBudget = kImageBudget - (need.total() - need.canvas);
  auto doc = std::make_unique<Psd::Document>();
  doc->decodesChannel = [](std::int16_t id) { return id >= -1 && id <= 2; };
  if (doc->load(path) != 0) throw morvo::Exception(morvo::kPsdOpenError, loadPath);
  return doc;
}

// The name of the request that asks a running generator to stop, beside
// its state file in the working folder.
const QString kAbortRequest = common::abort_request_name(common::kPictorStatePrefix);

class Run {
 public:
  Run(const std::string& programPath, const GeneratorOptions& options)
      : programPath_(programPath), options_(options), log_(morvo::the_statelog()) {}

  int execute();

 private:
  int start_and_render();
  int read_descriptor();
  void set_up_progress();
  void render_template(const QString& fileName);
  void render_frames(const Psd::Document& doc, const std::string& fileName, int frameCount, std::int64_t canvasBudget);
  FramePlan plan_frame(const Psd::Document& doc, int frame, int frameCount, const std::string& frameFile);
  LayerDraw plan_layer(const Psd::Layer& layer, int frame, int frameCount, const Psd::Document& doc, int& counter,
                       bool& leftOut);
  LayerDraw pixel_draw(const Psd::Layer& layer, int x, int y, int opacity, int frameCount, bool& failed);
  void warn(int code, const std::string& text);
  void report_template_error(const char* heading, int code, const std::string& text);
  void report_run_error(const char* banner, int code, const std::string& text);
  bool abort_requested();
  void end_run();

  std::string programPath_;
  const GeneratorOptions& options_;
  morvo::StatelogFile& log_;
  ConsoleOutput out_{std::cout};
  common::DescriptorFields fields_;
  QString templateFolder_;
  QStringList templateFiles_;
  ProgressMeter progress_;
  RasterCache raster_;
  FontDictionaries fonts_;
  TextImageCache textImages_;
  QStringList keyList_;
  bool cancelled_ = false;
  int threads_ = platform::machine_threads();
};

int Run::execute() {
  int rc = 0;
  if (const auto failure = catch_failure([&] { rc = start_and_render(); })) {
    switch (failure->kind) {
      case Failure::kMagick: report_run_error("*** MAGICK ERROR ***", morvo::kMagickError, failure->text); break;
      case Failure::kMorvo: report_run_error("*** MORVO ERROR ***", failure->code, failure->text); break;
      case Failure::kStd:
      case Failure::kUnknown: report_run_error("*** SYSTEM ERROR ***", morvo::kUnknownFailure, failure->text); break;
    }
  }
  if (rc == 0) end_run();
  out_.end_line();
  return rc;
}

// The run up to its end: 0, or the exit code of a descriptor that names no
// usable template (the run then ends at once).
int Run::start_and_render() {
  Magick::InitializeMagick(programPath_.c_str());
  // Frames are made on threads of their own; the library's own threads
  // would only compete with them.
  if (threads_ > 1) Magick::ResourceLimits::thread(1);
  log_.open("", common::kPictorStatePrefix.toStdString());
  log_.writeLine("START: " + programPath_);
  const int rc = read_descriptor();
  if (rc != 0) return rc;
  // An empty "/o:" is the folder "/" once the separator is added.
  fonts_.load(options_.systemDictionaryFolder, templateFolder_);
  log_.writeLine("TEMPL: " + utf8(templateFolder_));
  templateFiles_ = platform::list_folder(templateFolder_, QStringLiteral("*.psd"), platform::EntryKind::kAny);
  if (!options_.automatic) {
    out_ << "start? (y/n): " << std::flush;
    const char answer = read_answer();
    if (answer != 'y' && answer != 'Y') return 0;
  }
  if (templateFiles_.isEmpty()) out_ << "No template file(-s) at " << utf8(templateFolder_) << '\n';
  set_up_progress();
  for (const QString& name : templateFiles_) {
    if (abort_requested()) break;
    render_template(name);
  }
  return 0;
}

int Run::read_descriptor() {
  const QString path = in_folder(options_.descriptorFolder, common::kDescriptorFile);
  fields_.load(existing_or(path));
  if (fields_.is_empty()) {
    out_ << utf8(path) << " was not found" << std::endl;
    return kExitNoTemplate;
  }
  const QString value = fields_.value(common::kTemplateKey);
  if (value.isEmpty()) {
    out_ << "No information about template in tv-descr.ini. Aborting" << std::endl;
    return kExitNoTemplate;
  }
  templateFolder_ = template_folder_for(options_.templateRoot, value);
  if (templateFolder_.isEmpty()) {
    const std::string text = "Template " + utf8(value) + " lies outside the template root";
    out_ << text << ". Aborting" << std::endl;
    log_.error(kExitNoTemplate, text);
    return kExitNoTemplate;
  }
  templateFolder_ = existing_or(templateFolder_);
  return 0;
}

void Run::set_up_progress() {
  const int templates = templateFiles_.size();
  int units = templates;
  if (templates <= 10) {
    units = 0;
    for (const QString& name : templateFiles_) {
      try {
        Psd::Document doc;
        doc.decodesChannel = [](std::int16_t) { return false; };  // counted, not drawn
        if (doc.load(QFile::encodeName(in_folder(templateFolder_, name)).toStdString()) != 0) continue;
        units += doc.frames.size() >= 2 ? static_cast<int>(doc.frames.size()) : static_cast<int>(doc.layers.size());
      } catch (...) {
      }
    }
  }
  progress_.set_up(units, [](int percent) { morvo::Statelog(percent); });
}

void Run::render_template(const QString& fileName) {
  const bool manyTemplates = templateFiles_.size() > 10;
  const auto failure = catch_failure([&] {
    log_.writeLine("FILE: " + utf8(fileName));
    const std::string loadPath = utf8(in_folder(templateFolder_, fileName));
    std::int64_t canvasBudget = 0;
    const std::unique_ptr<Psd::Document> doc = load_template(loadPath, options_.analysis, canvasBudget);
    raster_.clear();
    textImages_.clear();
    const int frameCount = doc->frames.empty() ? 1 : static_cast<int>(doc->frames.size());
    out_ << "\n\nPsd: " << loadPath << "\nLayers: " << doc->layers.size();
    if (frameCount > 1) out_ << "; Frames: " << frameCount;
    std::vector<int> delays;
    for (const Psd::Frame& f : doc->frames) delays.push_back(f.delay);
    const std::string name = utf8(fileName);
    write_whole_file(in_folder(options_.descriptorFolder, common::times_file_of(fileName)),
                     common::times_file_bytes(doc->width, doc->height, delays, common::kGeneratorTimes).toStdString());
    if (options_.analysis) {
      collect_template(*doc, fonts_, keyList_);
    } else {
      render_frames(*doc, name, frameCount, canvasBudget);
      if (manyTemplates) progress_.tick();
    }
  });
  if (!failure) return;
  switch (failure->kind) {
    case Failure::kMagick:
      report_template_error("Caught magick++ exception: ", morvo::kMagickError, failure->text);
      break;
    case Failure::kMorvo: report_template_error("Caught morvo exception: ", failure->code, failure->text); break;
    case Failure::kStd: report_template_error("Caught std exception: ", morvo::kUncoded, failure->text); break;
    // Not one of the three a template reports: the run's own catch ends the run.
    case Failure::kUnknown: throw NotStandard{};
  }
  if (manyTemplates && !options_.analysis) progress_.tick();
}

// Each frame is planned here, in order, with its console and state lines;
// the frames are composited, encoded and written on the frame threads.
void Run::render_frames(const Psd::Document& doc, const std::string& fileName, int frameCount,
                        std::int64_t canvasBudget) {
  FrameWriter frames(threads_, doc.width, doc.height, write_whole_file, canvasBudget);
  for (int i = 0; i < frameCount && !abort_requested(); ++i) {
    const std::string frameFile = frame_file_name(fileName, i);
    FramePlan plan = plan_frame(doc, i, frameCount, frameFile);
    frames.add(std::move(plan), in_folder(options_.descriptorFolder, QString::fromStdString(frameFile)));
  }
  frames.finish();
}

FramePlan Run::plan_frame(const Psd::Document& doc, int frame, int frameCount, const std::string& frameFile) {
  if (frameCount > 1) out_ << "\nFrame: " << frame;
  FramePlan plan;
  int counter = 0;
  bool leftOut = false;
  for (const auto& layer : doc.layers) {
    if (frameCount < 2) out_ << "\nLayer #" << counter;
    plan.push_back(plan_layer(*layer, frame, frameCount, doc, counter, leftOut));
  }
  // Each layer left out has said so; a frame that shows nothing at all
  // because of them says so once more.
  const Area whole{0, 0, doc.width, doc.height};
  if (leftOut && std::none_of(plan.begin(), plan.end(), [&](const LayerDraw& d) { return d.shows_in(whole); })) {
    warn(morvo::kEmptyFrame, "frame " + frameFile + " is fully transparent although it has visible layers with pixels");
  }
  // drawn or not, every frame is written as an 8-bit RGBA PNG
  if (templateFiles_.size() <= 10 && frameCount > 1) progress_.tick();
  return plan;
}

// How the layer is drawn in the frame (not at all: an empty draw).
// `leftOut` is set when a layer visible in the frame, with pixels on the
// canvas, could not be drawn.
LayerDraw Run::plan_layer(const Psd::Layer& layer, int frame, int frameCount, const Psd::Document& doc, int& counter,
                          bool& leftOut) {
  if (layer.width == 0 || layer.height == 0) return {};
  int x = layer.left;
  int y = layer.top;
  int opacity = layer.opacity;
  bool visible = layer.visible;
  bool reRender = false;
  if (frameCount >= 2) {
    // The state made for this frame's id; a frame without one keeps the
    // layer's own values.
    const std::int32_t id = doc.frames[static_cast<std::size_t>(frame)].id;
    for (const Psd::LayerFrameState& s : layer.frameStates) {
      if (s.frameId != id) continue;
      reRender = s.x != layer.left || s.y != layer.top || s.opacity != layer.opacity;
      x = s.x;
      y = s.y;
      opacity = s.opacity;
      visible = s.visible;
      break;
    }
  }
  ++counter;
  if (!layer_is_drawn(layer.name, visible, fields_)) return {};
  // Whether the layer, were it left out, would have shown in the frame.
  const bool shows = opacity > 0 && area_at(x, y, layer.width, layer.height).meets({0, 0, doc.width, doc.height});

  if (layer.text) {
    const TextLayerContext context{fields_,   fonts_,     options_.fontFolders, log_,
                                   doc.width, doc.height, &textImages_,         &out_};
    if (const TextImage* text = text_image_for(layer, opacity, reRender, context)) {
      if (frameCount < 2) {
        if (templateFiles_.size() <= 10) progress_.tick();
        out_ << " - processed.";
      }
      // a line that could not be drawn has said so, and blanked the text
      if (!text->warnings.empty()) leftOut = leftOut || shows;
      if (text->empty) return {};
      const auto [tx, ty] = text_position(layer, x, y, *text);
      return {nullptr, text, tx, ty, 255};
    }
  }

  bool failed = false;
  const LayerDraw draw = pixel_draw(layer, x, y, opacity, frameCount, failed);
  leftOut = leftOut || (failed && shows);
  return draw;
}

// A pixel layer's draw; a layer whose pixels cannot be made is left out
// with its line in the state log and on the console (`failed`).
LayerDraw Run::pixel_draw(const Psd::Layer& layer, int x, int y, int opacity, int frameCount, bool& failed) {
  const std::string message = layer_failure(layer);
  const LayerPixels* image = nullptr;
  if (const auto failure = catch_failure([&] { image = &raster_.pixels(layer); })) {
    failed = true;
    switch (failure->kind) {
      case Failure::kMagick: warn(morvo::kUnknownPsdError, message + failure->text); break;
      case Failure::kMorvo:
      case Failure::kStd: warn(morvo::kLayerFailure, message + failure->text); break;
      case Failure::kUnknown:
        log_.error(morvo::kUnknownFailure, message);
        out_ << '\n' << morvo::error_line(morvo::kUnknownFailure, message);
        break;
    }
    return {};
  }
  if (frameCount < 2) {
    if (templateFiles_.size() <= 10) progress_.tick();
    out_ << " - copied.";
  }
  return {image, nullptr, x, y, opacity};
}

// A warning line in the state log, and the same line on the console.
void Run::warn(int code, const std::string& text) {
  log_.warning(code, text);
  out_ << '\n' << morvo::warning_line(code, text);
}

void Run::report_template_error(const char* heading, int code, const std::string& text) {
  out_ << '\n' << heading << text << '\n';
  log_.error(code, text);
  if (!options_.automatic) {
    out_ << "\nPress a key to continue...\n" << std::flush;
    wait_for_key();
  }
}

void Run::report_run_error(const char* banner, int code, const std::string& text) {
  out_ << '\n' << banner << '\n' << text << '\n';
  log_.error(code, text);
}

// True once an abort request lies beside the state file; the first time,
// the run's error line says so.
bool Run::abort_requested() {
  if (cancelled_) return true;
  if (platform::list_folder(QString(), kAbortRequest).isEmpty()) return false;
  cancelled_ = true;
  out_ << "\nAbort request found. Stopping" << std::endl;
  log_.error(morvo::kErrorCancelled,
             std::string(morvo::code_text(morvo::kErrorCancelled)) + " by " + kAbortRequest.toStdString());
  return true;
}

void Run::end_run() {
  if (options_.analysis && !templateFolder_.isEmpty()) {
    // The analysis's own results: a file that cannot be written is said in
    // the state file, the run goes on to its end.
    if (!writeUsedFonts(templateFolder_, fonts_.used())) log_.warning(morvo::kUncoded, "cannot write fonts-dic.used");
    if (!writeUsedKeys(templateFolder_, keyList_)) log_.warning(morvo::kUncoded, "cannot write keys.used");
  }
  morvo::Statelog(morvo::LOG_END);
  if (!options_.automatic) {
    out_ << "\nPress a key to exit...\n" << std::flush;
    wait_for_key();
  }
  out_.flush();
}

}  // namespace

std::string base_name(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string frame_file_name(const std::string& templateFile, int frame) {
  return common::frame_file_name(QString::fromStdString(base_name(templateFile)), frame).toStdString();
}

QString template_folder_for(const QString& templateRoot, const QString& value) {
  if (!common::stays_below(value)) return QString();
  QString relative = value;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString folder = in_folder(templateRoot, relative);
  // A link inside the root may lead out of it: the folder as it resolves
  // must still lie in the root as it resolves.
  const QString root = platform::real_path(templateRoot.isEmpty() ? QStringLiteral(".") : templateRoot);
  const QString real = platform::real_path(existing_or(folder));
  if (real != root && !platform::lies_inside(real, root)) return QString();
  return folder;
}

int run_generator(const std::string& programPath, const GeneratorOptions& options) {
  Run run(programPath, options);
  return run.execute();
}

}  // namespace pictor
