#include "pictor/run.h"

#include <Magick++.h>

#include <QFile>

#include <cstdio>
#include <iostream>
#include <memory>

#include "pictor/analysis.h"
#include "pictor/console.h"
#include "pictor/errors.h"
#include "pictor/failures.h"
#include "pictor/fonts.h"
#include "pictor/frame_writer.h"
#include "pictor/ini_section.h"
#include "pictor/progress.h"
#include "pictor/raster.h"
#include "pictor/statelog.h"
#include "pictor/text_layer.h"
#include "pictor/visibility.h"
#include "pictor/psd/document.h"
#include "common/pathnames.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/work_pool.h"

namespace pictor {

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Joins a name to a folder as the run does: an empty folder is ".".
QString inFolder(const QString& folder, const QString& name) {
  const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
  return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

QString existingOr(const QString& path) {
  const QString found = platform::resolveCase(path);
  return found.isEmpty() ? path : found;
}

// Writes a whole file of the run through the atomic writer, under the
// spelling of a file of that name that exists in another case.
void writeWholeFile(const QString& path, const std::string& bytes) {
  const QByteArray data(bytes.data(), static_cast<int>(bytes.size()));
  if (platform::writeFileReplacing(platform::resolveForWrite(path), data) != platform::kFileOk) {
    throw std::runtime_error("cannot write " + utf8(path));
  }
}

// The name of the request that asks a running generator to stop, beside
// its state file in the working folder.
const QString kAbortRequest = QStringLiteral("pictor.abort.request");

class Run {
 public:
  Run(const std::string& programPath, const GeneratorOptions& options)
      : programPath_(programPath), options_(options), log_(morvo::theStatelog()) {}

  int execute();

 private:
  int startAndRender();
  int readDescriptor();
  void setUpProgress();
  void renderTemplate(const QString& fileName);
  void renderFrames(const Psd::Document& doc, const std::string& fileName, int frameCount);
  FramePlan planFrame(const Psd::Document& doc, int frame, int frameCount);
  LayerDraw planLayer(const Psd::Layer& layer, int frame, int frameCount, const Psd::Document& doc, int& counter);
  void reportTemplateError(const char* heading, int code, const std::string& text);
  void reportRunError(const char* banner, int code, const std::string& text);
  bool abortRequested();
  void endRun();

  std::string programPath_;
  const GeneratorOptions& options_;
  morvo::StatelogFile& log_;
  ConsoleOutput out_{std::cout};
  IniSection fields_;
  QString templateFolder_;
  QStringList templateFiles_;
  ProgressMeter progress_;
  RasterCache raster_;
  FontDictionaries fonts_;
  TextImageCache textImages_;
  QStringList keyList_;
  bool cancelled_ = false;
  int threads_ = platform::machineThreads();
};

int Run::execute() {
  int rc = 0;
  if (const auto failure = catchFailure([&] { rc = startAndRender(); })) {
    switch (failure->kind) {
      case Failure::kMagick: reportRunError("*** MAGICK ERROR ***", morvo::kMagickError, failure->text); break;
      case Failure::kMorvo: reportRunError("*** MORVO ERROR ***", failure->code, failure->text); break;
      case Failure::kStd:
      case Failure::kUnknown: reportRunError("*** SYSTEM ERROR ***", morvo::kUnknownFailure, failure->text); break;
    }
  }
  if (rc == 0) endRun();
  out_.endLine();
  return rc;
}

// The run up to its end: 0, or the exit code of a descriptor that names no
// usable template (the run then ends at once).
int Run::startAndRender() {
  Magick::InitializeMagick(programPath_.c_str());
  // Frames are made on threads of their own; the library's own threads
  // would only compete with them.
  if (threads_ > 1) Magick::ResourceLimits::thread(1);
  log_.open("", "pictor");
  log_.writeLine("START: " + programPath_);
  const int rc = readDescriptor();
  if (rc != 0) return rc;
  fonts_.load(options_.systemDictionaryFolder.isEmpty() ? QStringLiteral(".") : options_.systemDictionaryFolder,
              templateFolder_);
  log_.writeLine("TEMPL: " + utf8(templateFolder_));
  templateFiles_ = platform::listFolder(templateFolder_, QStringLiteral("*.psd"), platform::EntryKind::Any);
  if (!options_.automatic) {
    out_ << "start? (y/n): " << std::flush;
    const char answer = readAnswer();
    if (answer != 'y' && answer != 'Y') return 0;
  }
  if (templateFiles_.isEmpty()) out_ << "No template file(-s) at " << utf8(templateFolder_) << '\n';
  setUpProgress();
  for (const QString& name : templateFiles_) {
    if (abortRequested()) break;
    renderTemplate(name);
  }
  return 0;
}

int Run::readDescriptor() {
  const QString path = inFolder(options_.descriptorFolder, QStringLiteral("tv_descr.ini"));
  fields_.load(existingOr(path), QStringLiteral("DATA"));
  if (fields_.isEmpty()) {
    out_ << utf8(path) << " was not found" << std::endl;
    return kExitNoTemplate;
  }
  const QString value = fields_.value(QStringLiteral("Template"));
  if (value.isEmpty()) {
    out_ << "No information about template in tv-descr.ini. Aborting" << std::endl;
    return kExitNoTemplate;
  }
  templateFolder_ = templateFolderFor(options_.templateRoot, value);
  if (templateFolder_.isEmpty()) {
    const std::string text = "Template " + utf8(value) + " lies outside the template root";
    out_ << text << ". Aborting" << std::endl;
    log_.error(kExitNoTemplate, text);
    return kExitNoTemplate;
  }
  templateFolder_ = existingOr(templateFolder_);
  return 0;
}

void Run::setUpProgress() {
  const int templates = templateFiles_.size();
  int units = templates;
  if (templates <= 10) {
    units = 0;
    for (const QString& name : templateFiles_) {
      try {
        Psd::Document doc;
        doc.decodesChannel = [](std::int16_t) { return false; };  // counted, not drawn
        if (doc.load(QFile::encodeName(inFolder(templateFolder_, name)).toStdString()) != 0) continue;
        units += doc.frames.size() >= 2 ? static_cast<int>(doc.frames.size()) : static_cast<int>(doc.layers.size());
      } catch (...) {
      }
    }
  }
  progress_.setUp(units, [](int percent) { morvo::Statelog(percent); });
}

void Run::renderTemplate(const QString& fileName) {
  const bool manyTemplates = templateFiles_.size() > 10;
  const auto failure = catchFailure([&] {
    log_.writeLine("FILE: " + utf8(fileName));
    const std::string loadPath = utf8(inFolder(templateFolder_, fileName));
    auto doc = std::make_unique<Psd::Document>();
    // The colours come from the library's decode; the run reads only the
    // transparency of each layer.
    doc->decodesChannel = [](std::int16_t id) { return id == -1; };
    if (doc->load(QFile::encodeName(QString::fromStdString(loadPath)).toStdString()) != 0) {
      throw morvo::Exception(morvo::kPsdOpenError, loadPath);
    }
    raster_.reset(loadPath);
    textImages_.clear();
    const int frameCount = doc->frames.empty() ? 1 : static_cast<int>(doc->frames.size());
    out_ << "\n\nPsd: " << loadPath << "\nLayers: " << doc->layers.size();
    if (frameCount > 1) out_ << "; Frames: " << frameCount;
    std::vector<int> delays;
    for (const Psd::Frame& f : doc->frames) delays.push_back(f.delay);
    const std::string name = utf8(fileName);
    writeWholeFile(inFolder(options_.descriptorFolder, QString::fromStdString(baseName(name) + ".times")),
                   timesFileText(doc->width, doc->height, delays));
    if (options_.analysis) {
      collectTemplate(*doc, fonts_, keyList_);
    } else {
      renderFrames(*doc, name, frameCount);
      if (manyTemplates) progress_.tick();
    }
  });
  if (!failure) return;
  switch (failure->kind) {
    case Failure::kMagick:
      reportTemplateError("Caught magick++ exception: ", morvo::kMagickError, failure->text);
      break;
    case Failure::kMorvo: reportTemplateError("Caught morvo exception: ", failure->code, failure->text); break;
    case Failure::kStd: reportTemplateError("Caught std exception: ", morvo::kUncoded, failure->text); break;
    case Failure::kUnknown:
      reportTemplateError("Caught unknown exception: ", morvo::kUnknownFailure, failure->text);
      break;
  }
  if (manyTemplates && !options_.analysis) progress_.tick();
}

// Each frame is planned here, in order, with its console and state lines;
// the frames are composited, encoded and written on the frame threads.
void Run::renderFrames(const Psd::Document& doc, const std::string& fileName, int frameCount) {
  FrameWriter frames(threads_, doc.width, doc.height, writeWholeFile);
  for (int i = 0; i < frameCount && !abortRequested(); ++i) {
    FramePlan plan = planFrame(doc, i, frameCount);
    frames.add(std::move(plan), inFolder(options_.descriptorFolder, QString::fromStdString(frameFileName(fileName, i))));
  }
  frames.finish();
}

FramePlan Run::planFrame(const Psd::Document& doc, int frame, int frameCount) {
  if (frameCount > 1) out_ << "\nFrame: " << frame;
  FramePlan plan;
  int counter = 0;
  for (const auto& layer : doc.layers) {
    if (frameCount < 2) out_ << "\nLayer #" << counter;
    plan.push_back(planLayer(*layer, frame, frameCount, doc, counter));
  }
  // drawn or not, every frame is written as an 8-bit RGBA PNG
  if (templateFiles_.size() <= 10 && frameCount > 1) progress_.tick();
  return plan;
}

// How the layer is drawn in the frame (not at all: an empty draw).
LayerDraw Run::planLayer(const Psd::Layer& layer, int frame, int frameCount, const Psd::Document& doc, int& counter) {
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
  if (!layerIsDrawn(layer.name, visible, fields_)) return {};

  if (layer.text) {
    const TextLayerContext context{fields_, fonts_, options_.fontFolders, log_, doc.width, doc.height, &textImages_};
    if (const TextImage* text = textImageFor(layer, opacity, reRender, context)) {
      if (frameCount < 2) {
        if (templateFiles_.size() <= 10) progress_.tick();
        out_ << " - processed.";
      }
      if (text->empty) return {};
      const auto [tx, ty] = textPosition(layer, x, y, *text);
      return {nullptr, text, tx, ty, 255};
    }
  }

  const std::string failed = " layer '" + layer.name + "s' failed: ";
  const LayerPixels* image = nullptr;
  if (const auto failure = catchFailure([&] { image = &raster_.masked(counter, layer); })) {
    switch (failure->kind) {
      case Failure::kMagick: log_.warning(morvo::kUnknownPsdError, failed + failure->text); break;
      case Failure::kMorvo:
      case Failure::kStd: log_.warning(morvo::kLayerFailure, failed + failure->text); break;
      case Failure::kUnknown: log_.error(morvo::kUnknownFailure, failed); break;
    }
    return {};
  }
  if (frameCount < 2) {
    if (templateFiles_.size() <= 10) progress_.tick();
    out_ << " - copied.";
  }
  return {image, nullptr, x, y, opacity};
}

void Run::reportTemplateError(const char* heading, int code, const std::string& text) {
  out_ << '\n' << heading << text << '\n';
  log_.error(code, text);
  if (!options_.automatic) {
    out_ << "\nPress a key to continue...\n" << std::flush;
    waitForKey();
  }
}

void Run::reportRunError(const char* banner, int code, const std::string& text) {
  out_ << '\n' << banner << '\n' << text << '\n';
  log_.error(code, text);
}

// True once an abort request lies beside the state file; the first time,
// the run's error line says so.
bool Run::abortRequested() {
  if (cancelled_) return true;
  if (platform::listFolder(QString(), kAbortRequest).isEmpty()) return false;
  cancelled_ = true;
  out_ << "\nAbort request found. Stopping" << std::endl;
  log_.error(morvo::kErrorCancelled, std::string(morvo::codeText(morvo::kErrorCancelled)) + " by " +
                                         kAbortRequest.toStdString());
  return true;
}

void Run::endRun() {
  if (options_.analysis && !templateFolder_.isEmpty()) {
    // The analysis's own results: a file that cannot be written is said in
    // the state file, the run goes on to its end.
    if (!writeUsedFonts(templateFolder_, fonts_.used())) log_.warning(morvo::kUncoded, "cannot write fonts-dic.used");
    if (!writeUsedKeys(templateFolder_, keyList_)) log_.warning(morvo::kUncoded, "cannot write keys.used");
  }
  morvo::Statelog(morvo::LOG_END);
  if (!options_.automatic) {
    out_ << "\nPress a key to exit...\n" << std::flush;
    waitForKey();
  }
  out_.flush();
}

}  // namespace

std::string baseName(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string timesFileText(int width, int height, const std::vector<int>& delays) {
  char size[32];
  std::snprintf(size, sizeof size, "%04d %04d\r\n", width, height);
  std::string text = size;
  if (delays.size() < 2) return text + "0\r\n";
  for (int d : delays) text += std::to_string(d) + "\r\n";
  return text;
}

std::string frameFileName(const std::string& templateFile, int frame) {
  char number[24];
  std::snprintf(number, sizeof number, "%04d.png", frame);
  return baseName(templateFile) + "." + number;
}

QString templateFolderFor(const QString& templateRoot, const QString& value) {
  if (!common::StaysBelow(value)) return QString();
  QString relative = value;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString folder = inFolder(templateRoot, relative);
  // A link inside the root may lead out of it: the folder as it resolves
  // must still lie in the root as it resolves.
  const QString root = platform::realPath(templateRoot.isEmpty() ? QStringLiteral(".") : templateRoot);
  const QString real = platform::realPath(existingOr(folder));
  if (real != root && !platform::liesInside(real, root)) return QString();
  return folder;
}

int runGenerator(const std::string& programPath, const GeneratorOptions& options) {
  Run run(programPath, options);
  return run.execute();
}

}  // namespace pictor
