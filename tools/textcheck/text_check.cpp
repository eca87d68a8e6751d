/*
 * Checks how closely drawn text matches the pixels stored for the type layers of a PSD file. For
 * each such layer a piece of its text is swapped for a field token whose value is that same piece,
 * so drawing goes through token replacement and should still give the original words. The stored
 * pixels and the drawn image become ink masks over one shared area, which are then compared. The
 * report prints each file's results as they are added and keeps running totals, so its summary
 * belongs after the last file.
 */
#include "tools/textcheck/text_check.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include "common/descriptor_file.h"
#include "pictor/fonts.h"
#include "pictor/psd/document.h"
#include "pictor/raster.h"
#include "pictor/statelog.h"
#include "pictor/text_layer.h"
#include "platform/cp1252.h"

namespace textcheck {

namespace {

bool is_paragraph_end(char16_t c) { return c == u'\r' || c == typeset::kParagraphEnd; }

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// The canvas area both inks may lie in: the layer's stored pixels and the
// text image, within the canvas.
struct Area {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Joins the two rectangles and then cuts the result to the canvas: a layer from 10 to 50 and an
// image from 5 to 60 on a canvas 55 wide give 5 to 55. For a layer wholly outside the canvas right
// can come out below left; InkMask takes such a negative size as zero.
Area area_of(const Psd::Layer& layer, const pictor::TextImage& image, int width, int height) {
  Area a{layer.left, layer.top, layer.left + layer.width, layer.top + layer.height};
  if (!image.empty) {
    a.left = std::min(a.left, image.left);
    a.top = std::min(a.top, image.top);
    a.right = std::max(a.right, image.left + image.width);
    a.bottom = std::max(a.bottom, image.top + image.height);
  }
  return {std::max(0, a.left), std::max(0, a.top), std::min(width, a.right), std::min(height, a.bottom)};
}

InkMask stored_ink(const Psd::Layer& layer, const Area& area) {
  const pictor::LayerPixels pixels = pictor::layer_pixels(layer);
  InkMask mask(area.left, area.top, area.right - area.left, area.bottom - area.top);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // Four values a pixel, alpha last, hence the + 3 below.
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)) * 4;
      if (pixels.rgba[at + 3] >= 128) mask.mark(layer.left + x, layer.top + y);
    }
  }
  return mask;
}

// The text image's alpha is 16-bit: 32768 and more is 128 and more in 8 bits.
InkMask drawn_ink(const pictor::TextImage& image, const Area& area) {
  // The mask must have the same area as the stored one, also for an empty image, which gives a
  // mask without ink.
  InkMask mask(area.left, area.top, area.right - area.left, area.bottom - area.top);
  if (image.empty) return mask;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
      if (image.rgba[at + 3] >= 32768) mask.mark(image.left + x, image.top + y);
    }
  }
  return mask;
}

std::string utf8_name(const Psd::Layer& layer) {
  return platform::from_ansi(QByteArray::fromStdString(layer.name)).toUtf8().toStdString();
}

class LayerChecker {
 public:
  LayerChecker(const Psd::Document& doc, pictor::FontDictionaries& fonts, const CheckSetup& setup)
      : doc_(doc), fonts_(fonts), setup_(setup) {}

  // Changes the layer: its text holds the token afterwards. The name is set first, so that a layer
  // with a problem can still be reported by it.
  LayerCheck check(Psd::Layer& layer) {
    LayerCheck out;
    out.name = utf8_name(layer);
    if (layer.text->text.empty()) {
      out.problem = "no text";
      return out;
    }
    const std::optional<QString> value = put_token(*layer.text, QChar('k'));
    if (!value) {
      out.problem = "no place for a field token";
      return out;
    }
    // A failure in one layer becomes that layer's problem, and the file's other layers are still
    // checked.
    try {
      compare(layer, *value, out);
    } catch (const std::exception& e) {
      out.problem = std::string("not compared: ") + e.what();
    }
    return out;
  }

 private:
  void compare(const Psd::Layer& layer, const QString& value, LayerCheck& out) {
    common::DescriptorFields fields;
    // The field name must be the key that check() put between the braces, or the token finds no
    // value.
    fields.set(QStringLiteral("k"), value);
    morvo::StatelogFile log;  // never opened: the warnings are the image's
    pictor::TextImageCache cache;
    const pictor::TextLayerContext context{fields, fonts_, setup_.fontFolders, log, doc_.width, doc_.height,
                                           &cache, nullptr};
    const pictor::TextImage* image = pictor::text_image_for(layer, 255, false, context);
    if (!image) throw std::runtime_error("the field token was not found");
    out.warnings = image->warnings;
    const Area area = area_of(layer, *image, doc_.width, doc_.height);
    out.ink = compare_ink(stored_ink(layer, area), drawn_ink(*image, area));
  }

  const Psd::Document& doc_;
  pictor::FontDictionaries& fonts_;
  const CheckSetup& setup_;
};

std::string box_text(const InkBox& b) {
  if (b.empty()) return "no ink";
  char s[96];
  std::snprintf(s, sizeof s, "%d,%d to %d,%d", b.left, b.top, b.right, b.bottom);
  return s;
}

std::string percent(double share) {
  char s[32];
  std::snprintf(s, sizeof s, "%.1f %%", share * 100);
  return s;
}

}  // namespace

// Finds three neighbouring characters the token can replace, or gives -1. All three must share one
// style and none may end a paragraph. The first pass also wants one paragraph entry and no line
// break, the second drops the paragraph condition, the third allows line breaks too; a stricter
// match anywhere in the text thus wins over a looser one further left.
int token_place(const typeset::StyledText& text) {
  for (int pass = 0; pass < 3; ++pass) {
    // Written as i + 3 <= size because size - 3 would wrap around for a text shorter than three.
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
      // Only the outer two must not be blank. In " ab c" the places 0 and 1 fail, as they start or
      // end with a space, and 2 ("b c") is taken.
      bool ok = !is_blank(text.text[i]) && !is_blank(text.text[i + 2]);
      for (std::size_t k = i; k < i + 3 && ok; ++k) {
        ok = !is_paragraph_end(text.text[k]) && (pass == 2 || text.text[k] != typeset::kLineBreak) &&
             text.style[k] == text.style[i] && (pass >= 1 || text.paragraph[k] == text.paragraph[i]);
      }
      if (ok) return static_cast<int>(i);
    }
  }
  return -1;
}

// Puts the token into the layer's text and returns the characters it displaced, to be used as the
// field's value. On nullopt the text is unchanged.
std::optional<QString> put_token(Psd::TextInfo& info, QChar key) {
  const typeset::StyledText styled = typeset::styled_text(info);
  QString text = QString::fromUtf16(styled.text.data(), static_cast<int>(styled.size()));
  const QString token = QStringLiteral("{") + key + QStringLiteral("}");
  QString value;
  // A text of one or two characters has no room for the three of the token, so it is replaced
  // whole: "ab" becomes the token and "ab" the value.
  if (text.size() < 3) {
    value = text;
    text = token;
  } else {
    const int at = token_place(styled);
    if (at < 0) return std::nullopt;
    value = text.mid(at, 3);
    // Three characters replace three, so the text after the token keeps its positions.
    text.replace(at, 3, token);
  }
  info.text = text.toUtf8().toStdString();
  return value;
}

FileCheck check_file(const QString& path, const CheckSetup& setup) {
  FileCheck out;
  Psd::Document doc;
  try {
    const int rc = doc.load(QFile::encodeName(path).toStdString());
    if (rc != Psd::kLoaded) {
      out.problem = std::to_string(rc) + " " + Psd::load_result_text(rc);
      return out;
    }
  } catch (const std::exception& e) {
    // Exceptions are reported under -1, in the same form as the loader's own result codes.
    out.problem = std::string("-1 ") + e.what();
    return out;
  }
  pictor::FontDictionaries fonts;
  fonts.load(setup.systemFolder, QFileInfo(path).absolutePath());
  LayerChecker checker(doc, fonts, setup);
  // Layers without text are passed over and do not count in the report.
  for (const std::unique_ptr<Psd::Layer>& layer : doc.layers) {
    if (layer->text) out.layers.push_back(checker.check(*layer));
  }
  return out;
}

void Report::add(const QString& file, const FileCheck& check) {
  ++files_;
  const std::string name = file.toStdString();
  // An unread file counts among the files but adds no layers to the totals.
  if (!check.problem.empty()) {
    ++unread_;
    out_ << name << ": not read: " << check.problem << '\n';
    return;
  }
  for (const LayerCheck& layer : check.layers) {
    ++layers_;
    const std::string who = name + " \"" + layer.name + "\"";
    out_ << who << ": ";
    if (!layer.problem.empty()) {
      ++uncompared_;
      out_ << layer.problem << '\n';
      continue;
    }
    const InkComparison& c = layer.ink;
    out_ << "stored " << box_text(c.stored) << ", drawn " << box_text(c.drawn);
    if (c.off >= 0) out_ << ", " << c.off << " px off";
    out_ << ", " << percent(c.overlap) << " overlap\n";
    for (const std::string& w : layer.warnings) out_ << "  warning: " << w << '\n';
    // An off of -1 means that a box has no ink, so it must not pass as a small distance.
    if (c.off >= 0 && c.off <= kCloseOff) ++close_;
    overlapSum_ += c.overlap;
    if (c.overlap < lowest_) lowest_ = c.overlap, lowestName_ = who;
    // Missing ink ranks above every real distance; summary() tests for the same value to print
    // words instead of a number. As the comparison is strict, the first of several equally bad
    // layers is named.
    const int off = c.off < 0 ? 1 << 30 : c.off;
    if (off > worstOff_) worstOff_ = off, worstName_ = who;
  }
}

void Report::summary() {
  // The layers counted as further include those where one side has no ink.
  const int compared = layers_ - uncompared_;
  out_ << layers_ << " type layer" << (layers_ == 1 ? "" : "s") << " in " << files_ << " file"
       << (files_ == 1 ? "" : "s") << ": " << close_ << " within " << kCloseOff << " px, " << compared - close_
       << " further, " << uncompared_ << " not compared";
  if (unread_ > 0) out_ << "; " << unread_ << " file" << (unread_ == 1 ? "" : "s") << " not read";
  out_ << '\n';
  // Without a compared layer there is no mean to divide out and no layer to name.
  if (compared > 0) {
    out_ << "overlap: mean " << percent(overlapSum_ / compared) << ", lowest " << percent(lowest_) << " ("
         << lowestName_ << ")\n";
    out_ << "furthest: " << worstName_ << ", "
         << (worstOff_ >= 1 << 30 ? std::string("one of them without ink") : std::to_string(worstOff_) + " px off")
         << '\n';
  }
}

}  // namespace textcheck
