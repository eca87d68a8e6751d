#include "pictor/text_layer.h"

#include <fontconfig/fontconfig.h>

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/descriptor_file.h"
#include "pictor/errors.h"
#include "pictor/raster.h"
#include "pictor/statelog.h"
#include "platform/names.h"

namespace pictor {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isSeparator(s[b])) ++b;
  while (e > b && isSeparator(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Line breaks: each CR and each LF is one.
int line_breaks(const std::string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }));
}

// A layout value cut toward zero; a value no image can hold ends the layer.
int toInt(double v) {
  if (!(std::fabs(v) < 1e6)) throw std::runtime_error("text layout value out of range");
  return static_cast<int>(v);
}

[[noreturn]] void unreadable_font(const std::string& path, const std::string& detail) {
  throw Magick::ErrorType("unable to read font: UnableToReadFont `" + path + "'" +
                          (detail.empty() ? std::string() : " (" + detail + ")"));
}

// A fontconfig configuration of our own, released at exit (the library's
// default one would stay allocated).
// Fontconfig's patterns, object sets and font sets, released with their holder.
struct FcRelease {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
template <typename T>
using FcHeld = std::unique_ptr<T, FcRelease>;

FcConfig* font_config() {
  static const std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
  return config.get();
}

// Every font file fontconfig knows, by lower-cased file name.
const std::map<QString, std::string>& fontconfig_files() {
  static const std::map<QString, std::string> files = [] {
    std::map<QString, std::string> out;
    const FcHeld<FcPattern> pattern(FcPatternCreate());
    const FcHeld<FcObjectSet> objects(FcObjectSetBuild(FC_FILE, nullptr));
    const FcHeld<FcFontSet> set(FcFontList(font_config(), pattern.get(), objects.get()));
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      const std::string path = reinterpret_cast<const char*>(file);
      out.emplace(QFileInfo(QString::fromStdString(path)).fileName().toLower(), path);
    }
    return out;
  }();
  return files;
}

// A bare font file name, searched in the folders (recursively), then among
// fontconfig's fonts; without regard to case.
std::string find_font_file(const std::string& name, const QStringList& folders) {
  static std::map<std::string, std::string> found;
  const auto cached = found.find(name);
  if (cached != found.end()) return cached->second;
  const QString wanted = QString::fromUtf8(name.c_str()).toLower();
  std::string result;
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (result.empty() && it.hasNext()) {
      it.next();
      if (it.fileName().toLower() == wanted) result = it.filePath().toUtf8().toStdString();
    }
    if (!result.empty()) break;
  }
  if (result.empty()) {
    const auto& files = fontconfig_files();
    const auto f = files.find(wanted);
    if (f != files.end()) result = f->second;
  }
  found[name] = result;
  return result;
}

struct Metrics {
  double width = 0, height = 0, ascent = 0, descent = 0;
  double lowest = 0;  // the lower bound of the ink (negative below the baseline)
};

// Font settings of one layer, measured and drawn through MagickCore (Magick++
// keeps a dangling font string after a failed measurement).
class TextPen {
 public:
  // The stroke keeps the library's own colour: only its width is set.
  TextPen(const std::string& font_file, double pointSize, const MagickCore::PixelPacket& fill, double strokeWidth)
      : info_(MagickCore::AcquireDrawInfo(), &MagickCore::DestroyDrawInfo), fontFile_(font_file) {
    MagickCore::DrawInfo* d = info_.get();
    MagickCore::CloneString(&d->font, font_file.c_str());
    MagickCore::CloneString(&d->encoding, "UTF-8");
    d->pointsize = pointSize;
    d->fill = fill;
    d->stroke_width = strokeWidth;
  }

  // A failure to measure means the font cannot be read (an empty text is
  // measured too: the font is opened for it).
  Metrics measure(Magick::Image& image, const std::string& text) {
    Metrics m;
    MagickCore::DrawInfo* d = info_.get();
    MagickCore::CloneString(&d->text, text.c_str());
    MagickCore::TypeMetric tm{};
    image.modifyImage();
    MagickCore::Image* core = image.image();
    const bool ok = MagickCore::GetTypeMetrics(core, d, &tm) != MagickCore::MagickFalse;
    const std::string detail = take_exception(core);
    if (!ok || !detail.empty()) unreadable_font(fontFile_, detail);
    m.width = tm.width;
    m.height = tm.height;
    m.ascent = tm.ascent;
    m.descent = tm.descent;
    m.lowest = tm.bounds.y1;
    return m;
  }

  // Draws a line in the area; false (with the library's text) on failure.
  bool annotate(Magick::Image& image, const std::string& text, int width, int height, int x, int y,
                MagickCore::GravityType gravity, std::string& failure) {
    if (text.empty()) return true;
    MagickCore::DrawInfo* d = info_.get();
    MagickCore::CloneString(&d->text, text.c_str());
    char geometry[96];
    std::snprintf(geometry, sizeof geometry, "%dx%d%+d%+d", width, height, x, y);
    MagickCore::CloneString(&d->geometry, geometry);
    d->gravity = gravity;
    image.modifyImage();
    MagickCore::Image* core = image.image();
    const bool ok = MagickCore::AnnotateImage(core, d) != MagickCore::MagickFalse;
    failure = take_exception(core);
    if (!ok && failure.empty()) failure = "unable to draw text";
    return failure.empty();
  }

 private:
  static std::string take_exception(MagickCore::Image* core) {
    std::string text;
    if (core->exception.severity != MagickCore::UndefinedException) {
      text = core->exception.reason ? core->exception.reason : "font error";
      if (core->exception.description) text += std::string(" (") + core->exception.description + ")";
      MagickCore::ClearMagickException(&core->exception);
    }
    return text;
  }

  std::unique_ptr<MagickCore::DrawInfo, MagickCore::DrawInfo* (*)(MagickCore::DrawInfo*)> info_;
  std::string fontFile_;
};

MagickCore::PixelPacket packet(std::uint32_t argb, int opacity) {
  MagickCore::PixelPacket p{};
  p.red = static_cast<MagickCore::Quantum>(((argb >> 16) & 0xFF) * 257);
  p.green = static_cast<MagickCore::Quantum>(((argb >> 8) & 0xFF) * 257);
  p.blue = static_cast<MagickCore::Quantum>((argb & 0xFF) * 257);
  p.opacity = static_cast<MagickCore::Quantum>((255 - opacity) * 257);
  return p;
}

}  // namespace

QString replace_fields(const QString& text, const common::DescriptorFields& fields, bool& replaced) {
  QString out = text;
  replaced = false;
  int open = out.indexOf(QLatin1Char('{'));
  while (open >= 0) {
    const int close = out.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0) break;
    const QString value = fields.value(out.mid(open + 1, close - open - 1));
    out.replace(open, close - open + 1, value);
    replaced = true;
    open = out.indexOf(QLatin1Char('{'), open + value.size());
  }
  return out;
}

std::vector<std::string> wrapText(const std::string& text, double boxWidth,
                                  const std::function<double(const std::string&)>& width) {
  // Words: a run of other characters and the separators after it, kept as
  // positions in the text, so a line of words is one piece of it.
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (i < text.size() && isSeparator(text[i])) ++i;
  while (i < text.size()) {
    starts.push_back(i);
    while (i < text.size() && !isSeparator(text[i])) ++i;
    while (i < text.size() && isSeparator(text[i])) ++i;
  }
  const std::size_t count = starts.size();
  starts.push_back(text.size());
  auto word = [&](std::size_t w) { return text.substr(starts[w], starts[w + 1] - starts[w]); };
  // The line breaks each word ends in, and for each word the first word
  // from it on that ends in one (`count` when none does).
  std::vector<int> breaks(count);
  std::vector<std::size_t> nextBreak(count + 1, count);
  for (std::size_t w = count; w-- > 0;) {
    breaks[w] = line_breaks(word(w));
    nextBreak[w] = breaks[w] > 0 ? w : nextBreak[w + 1];
  }

  std::vector<std::string> lines;
  std::string line;
  auto end_line = [&] {
    lines.push_back(line);
    line.clear();
  };

  // Each line takes the most words that fit as they stand, as adding them
  // one at a time would; the count is guessed from the width per byte seen
  // so far and then checked by measuring, so each line is measured a few
  // times whatever its length, and the work grows linearly with the text.
  double perByte = 0;
  auto fits = [&](std::size_t from, std::size_t n) {
    if (n == 0) return true;
    const std::size_t bytes = starts[from + n] - starts[from];
    const double wide = width(text.substr(starts[from], bytes));
    if (bytes > 0 && wide > 0) perByte = wide / static_cast<double>(bytes);
    return wide <= boxWidth;
  };
  std::size_t w = 0;
  while (w < count) {
    // the candidates end with the first word that holds a line break
    const std::size_t most = std::min(nextBreak[w] + 1, count) - w;
    std::size_t n = 1;  // before any measurement: from the first word on
    if (perByte > 0) {
      n = 0;
      while (n < most && static_cast<double>(starts[w + n + 1] - starts[w]) * perByte <= boxWidth) ++n;
    }
    if (fits(w, n)) {
      while (n < most && fits(w, n + 1)) ++n;
    } else {
      do --n; while (n > 0 && !fits(w, n));
    }
    line = text.substr(starts[w], starts[w + n] - starts[w]);
    w += n;
    if (n > 0 && breaks[w - 1] > 0) {
      // a line that took a line break ends: without the line feeds at its
      // end, then one empty line for each further CR or LF it holds
      while (!line.empty() && line.back() == '\n') line.pop_back();
      end_line();
      lines.resize(lines.size() + static_cast<std::size_t>(breaks[w - 1] - 1));
      continue;
    }
    if (w == count) break;
    // The next word does not fit as it stands. Without its separators it
    // ends the line when it fits so, and stands alone when the line is
    // empty, however wide; the next word then starts a new line rather than
    // running on without a blank, and each further line break of the word
    // still gives an empty line. Otherwise the line ends before it.
    const std::string t = trimmed(word(w));
    if (line.empty() || width(line + t) <= boxWidth) {
      line += t;
      const int further = breaks[w] - 1;
      ++w;
      end_line();
      if (further > 0) lines.resize(lines.size() + static_cast<std::size_t>(further));
      continue;
    }
    end_line();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string fallback_font_file() {
  static const std::string file = [] {
    std::string out;
    const FcHeld<FcPattern> pattern(FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans")));
    if (!pattern) return out;
    FcConfigSubstitute(font_config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcHeld<FcPattern> match(FcFontMatch(font_config(), pattern.get(), &result));
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FILE, 0, &path) == FcResultMatch) {
      out = reinterpret_cast<const char*>(path);
    }
    return out;
  }();
  return file;
}

std::string choose_font_file(FontDictionaries& fonts, const std::string& fontName, const QStringList& fontFolders) {
  std::string f = fonts.lookup(fontName);
  if (f.empty()) f = fonts.lookup("ArialMT");
  if (f.empty()) return fallback_font_file();
  if (f.find('/') != std::string::npos || f.find('\\') != std::string::npos) {
    QString path = QString::fromUtf8(f.c_str());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString found = platform::resolve_case(path);
    const QFileInfo info(found.isEmpty() ? path : found);
    if (!info.isFile() || !info.isReadable()) unreadable_font(path.toUtf8().toStdString(), "no such file");
    return info.filePath().toUtf8().toStdString();
  }
  const std::string file = find_font_file(f, fontFolders);
  return file.empty() ? fallback_font_file() : file;
}

namespace {

// The area the text is laid out in: the layer's text box, or for point text
// the whole document.
struct TextArea {
  bool boxText = false;
  int width = 0;
  int height = 0;
};

TextArea text_area(const Psd::Layer& layer, const TextLayerContext& context) {
  const Psd::TextInfo& info = *layer.text;
  TextArea area;
  area.boxText = info.boxRight != 0 && info.boxBottom != 0;
  area.width = area.boxText ? toInt(info.boxRight - info.boxLeft + 1) : context.documentWidth;
  area.height = area.boxText ? toInt(info.boxBottom - info.boxTop + 1) : context.documentHeight;
  if (area.width <= 0 || area.height <= 0) throw std::runtime_error("text box of layer '" + layer.name + "' is empty");
  return area;
}

enum class Align { Left, Right, Centre };

Align alignmentOf(const Psd::TextStyle& style) {
  return style.justification == 1 ? Align::Right : style.justification == 2 ? Align::Centre : Align::Left;
}

// Box text is placed by the library's gravity; point text line by line.
MagickCore::GravityType gravity_of(Align align, bool boxText) {
  if (boxText && align == Align::Right) return MagickCore::NorthEastGravity;
  if (boxText && align == Align::Centre) return MagickCore::NorthGravity;
  return MagickCore::NorthWestGravity;
}

TextPen pen_for(const Psd::TextStyle& style, int opacity, const TextLayerContext& context) {
  return TextPen(choose_font_file(context.fonts, style.fontName, context.fontFolders),
                 static_cast<double>(toInt(style.fontSize)), packet(style.fillColor, opacity), style.outlineWidth);
}

// The text as drawn: UTF-8 up to its first NUL, without one pair of
// enclosing double quotes.
std::string drawn_text(const QString& text) {
  std::string s = text.toUtf8().toStdString();
  const auto nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  if (!s.empty() && s.front() == '"' && s.back() == '"') s = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
  return s;
}

// The lines of the text in the area, their widths and the step between them.
struct TextLines {
  std::vector<std::string> lines;
  std::vector<double> widths;
  double maxWidth = 0;
  double lineStep = 0;
  double fontHeight = 0;
  // The last measurement (of the last line; of the whole text when there
  // are no lines): its ascent, descent and lower bound place the lines.
  Metrics last;
};

TextLines lay_out(TextPen& pen, Magick::Image& image, const std::string& s, const TextArea& area,
                 const Psd::TextStyle& style, double yy) {
  TextLines t;
  // The line height is that of the whole text.
  t.last = pen.measure(image, s);
  t.lines = wrapText(s, area.width, [&](const std::string& candidate) { return pen.measure(image, candidate).width; });
  const double textHeight = t.last.height;
  t.fontHeight = textHeight;
  const double lineHeight = style.autoLeading ? textHeight : std::max(style.leading, textHeight);
  t.lineStep = lineHeight * yy;
  for (const std::string& line : t.lines) {
    t.last = pen.measure(image, line);
    t.widths.push_back(t.last.width);
    t.maxWidth = std::max(t.maxWidth, t.last.width);
  }
  return t;
}

// Draws every line that reaches into the area; a line that cannot be drawn
// blanks the image, and its warning is returned. Point text starts as far
// down as the last line reaches below its baseline, and every line is
// aligned within the widest one: right-aligned lines end with it, centred
// ones are centred on it.
std::vector<std::string> drawLines(Magick::Image& image, TextPen& pen, const TextLines& t, const TextArea& area,
                                   Align align) {
  const MagickCore::GravityType gravity = gravity_of(align, area.boxText);
  std::vector<std::string> warnings;
  int lineY = area.boxText || t.last.lowest >= 0 ? 0 : toInt(-t.last.lowest);
  for (std::size_t j = 0; j < t.lines.size(); ++j) {
    std::string failure;
    bool ok = true;
    if (lineY >= area.height + 2 * t.fontHeight) {
      // wholly below the area: nothing of it would be seen
    } else if (area.boxText) {
      ok = pen.annotate(image, t.lines[j], area.width, area.height, 0, lineY, gravity, failure);
    } else {
      double lineX = 0;
      if (align == Align::Right) lineX = t.maxWidth - t.widths[j];
      if (align == Align::Centre) lineX = (t.maxWidth - t.widths[j]) / 2;
      ok = pen.annotate(image, t.lines[j], std::max(1, toInt(t.widths[j])), area.height, toInt(lineX), lineY,
                        gravity, failure);
    }
    if (!ok) {
      image.erase();
      warnings.push_back(failure);
    }
    lineY = toInt(lineY + t.lineStep);
  }
  return warnings;
}

// The layer's scale applied to the drawn area, keeping its aspect ratio (a
// side of 0 is left to the other); a mirrored layer is scaled by the size
// of its scale.
void scale_to_transform(Magick::Image& image, const TextArea& area, double xx, double yy) {
  const int scaledWidth = toInt(area.width * std::fabs(xx));
  const int scaledHeight = toInt(std::fabs(area.height * yy));
  if ((scaledWidth != area.width || scaledHeight != area.height) && (scaledWidth > 0 || scaledHeight > 0)) {
    image.resize(Magick::Geometry(static_cast<std::size_t>(scaledWidth), static_cast<std::size_t>(scaledHeight)));
  }
}

// MagickCore's exception record of one call, released with the guard.
class ExceptionGuard {
 public:
  ExceptionGuard() : info_(MagickCore::AcquireExceptionInfo()) {}
  ~ExceptionGuard() { MagickCore::DestroyExceptionInfo(info_); }
  ExceptionGuard(const ExceptionGuard&) = delete;
  ExceptionGuard& operator=(const ExceptionGuard&) = delete;
  MagickCore::ExceptionInfo* get() const { return info_; }
  bool raised() const { return info_->severity != MagickCore::UndefinedException; }

 private:
  MagickCore::ExceptionInfo* info_;
};

// The image cut to its ink and the offsets that place it; empty when there
// is no ink (the library warns then).
TextImage cut_to_ink(Magick::Image& image, const TextLines& t, const TextArea& area, Align align, double xx,
                   double yy) {
  TextImage out;
  out.vertical = area.boxText ? t.last.descent : -t.last.ascent * yy;
  // Left-aligned text keeps its place across the frames' horizontal shifts.
  out.shiftsHorizontally = align != Align::Left;
  if (!area.boxText && align == Align::Centre) out.horizontal = -t.maxWidth * xx / 2;
  if (!area.boxText && align == Align::Right) out.horizontal = -t.maxWidth;
  ExceptionGuard exception;
  const MagickCore::RectangleInfo ink = MagickCore::GetImageBoundingBox(image.constImage(), exception.get());
  out.empty = exception.raised() || ink.width == 0 || ink.height == 0;
  if (!out.empty) {
    out.cropX = static_cast<int>(ink.x);
    out.cropY = static_cast<int>(ink.y);
    image.crop(Magick::Geometry(ink.width, ink.height, ink.x, ink.y));
    image.page(Magick::Geometry(0, 0));
    out.width = static_cast<int>(image.columns());
    out.height = static_cast<int>(image.rows());
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::ShortPixel, out.rgba.data());
  }
  return out;
}

TextImage render_text(const Psd::Layer& layer, const QString& text, int opacity, const TextLayerContext& context) {
  const Psd::TextInfo& info = *layer.text;
  const TextArea area = text_area(layer, context);
  const Psd::TextStyle style = info.styles.empty() ? Psd::TextStyle{} : info.styles.front();
  const Align align = alignmentOf(style);
  const double xx = info.transform[0];
  const double yy = info.transform[3];

  Magick::Image image = make_canvas(area.width, area.height);
  TextPen pen = pen_for(style, opacity, context);
  const TextLines lines = lay_out(pen, image, drawn_text(text), area, style, yy);
  std::vector<std::string> warnings = drawLines(image, pen, lines, area, align);
  scale_to_transform(image, area, xx, yy);
  TextImage out = cut_to_ink(image, lines, area, align, xx, yy);
  out.warnings = std::move(warnings);
  return out;
}

}  // namespace

const TextImage* text_image_for(const Psd::Layer& layer, int opacity, bool reRender, const TextLayerContext& context) {
  bool replaced = false;
  const QString text = replace_fields(QString::fromUtf8(layer.text->text.c_str()), context.fields, replaced);
  if (!replaced && !reRender) return nullptr;
  auto& images = context.cache->images();
  const auto key = std::make_pair(&layer, opacity);
  auto found = images.find(key);
  if (found == images.end()) found = images.emplace(key, render_text(layer, text, opacity, context)).first;
  // made once, the image still warns of its failed lines in every frame
  for (const std::string& warning : found->second.warnings) {
    context.log.warning(morvo::kMagickError, warning);
    if (context.console) *context.console << '\n' << morvo::warning_line(morvo::kMagickError, warning);
  }
  return &found->second;
}

std::pair<int, int> textPosition(const Psd::Layer& layer, int x, int y, const TextImage& image) {
  const double dx = image.shiftsHorizontally ? x - layer.left : 0;
  const double dy = y - layer.top;
  const double tx = layer.text->transform[4];
  const double ty = layer.text->transform[5];
  return {toInt(dx + image.horizontal + tx) + image.cropX, toInt(dy + image.vertical + ty) + image.cropY};
}

void composite_text(Magick::Image& canvas, const TextImage& image, int x, int y) {
  if (image.empty) return;
  const Magick::Image own(static_cast<std::size_t>(image.width), static_cast<std::size_t>(image.height), "RGBA",
                          Magick::ShortPixel, image.rgba.data());
  canvas.composite(own, x, y, Magick::OverCompositeOp);
}

bool draw_text_layer(const Psd::Layer& layer, int x, int y, int opacity, bool reRender, Magick::Image& canvas,
                   const TextLayerContext& context) {
  TextImageCache own;
  TextLayerContext withCache = context;
  if (!withCache.cache) withCache.cache = &own;
  const TextImage* drawn = text_image_for(layer, opacity, reRender, withCache);
  if (!drawn) return false;
  const auto [px, py] = textPosition(layer, x, y, *drawn);
  composite_text(canvas, *drawn, px, py);
  return true;
}

}  // namespace pictor
