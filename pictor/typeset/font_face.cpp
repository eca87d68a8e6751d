/*
 * Opens font files once per thread and offers each as a FreeType face for outlines and a HarfBuzz
 * font for shaping. FaceCache::face() creates a FontFace on first request; its constructor reads
 * the whole file into memory, and both libraries then work on those same bytes. Lifetimes are
 * nested: the bytes outlast the faces, and the faces are closed before the FreeType library.
 */
#include "pictor/typeset/font_face.h"

#include FT_TRUETYPE_TABLES_H

#include <QFile>
#include <QFileInfo>

namespace typeset {

namespace {

std::vector<unsigned char> font_bytes(const std::string& path) {
  const QString name = QString::fromUtf8(path.c_str());
  const QFileInfo info(name);
  if (!info.isFile()) throw UnreadableFont(path, "no such file");
  if (info.size() > kMaxFontFileBytes) throw UnreadableFont(path, "too large for a font file");
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) throw UnreadableFont(path, file.errorString().toStdString());
  // Asks for one byte more than allowed, so a file that grew after the size check is still
  // noticed.
  const QByteArray bytes = file.read(kMaxFontFileBytes + 1);
  if (bytes.isEmpty() || bytes.size() > kMaxFontFileBytes) throw UnreadableFont(path, "not a font file");
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

FaceMetrics metrics_of(FT_Face face) {
  FaceMetrics m;
  m.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  if (face->underline_thickness > 0) {
    m.underlinePosition = face->underline_position;
    m.underlineThickness = face->underline_thickness;
  } else {
    m.underlinePosition = -0.1 * m.unitsPerEm;
    m.underlineThickness = 0.05 * m.unitsPerEm;
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    m.strikeoutPosition = os2->yStrikeoutPosition;
    m.strikeoutThickness = os2->yStrikeoutSize;
  } else {
    m.strikeoutPosition = 0.25 * m.unitsPerEm;
    m.strikeoutThickness = m.underlineThickness;
  }
  return m;
}

}  // namespace

// FreeType does not copy the bytes, so bytes_ must stay unchanged as long as the face is open.
FontFace::FontFace(FT_Library library, const std::string& path) : path_(path), bytes_(font_bytes(path)) {
  const FT_Error error = FT_New_Memory_Face(library, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_);
  if (error != 0 || !face_ || !FT_IS_SCALABLE(face_)) {
    // The destructor does not run when the constructor throws, so the face is released here.
    if (face_) FT_Done_Face(face_);
    face_ = nullptr;
    throw UnreadableFont(path, "not a scalable font");
  }
  metrics_ = metrics_of(face_);
  blob_ = hb_blob_create(reinterpret_cast<const char*>(bytes_.data()), static_cast<unsigned>(bytes_.size()),
                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hbFace_ = hb_face_create(blob_, 0);
  font_ = hb_font_create(hbFace_);
  // advances and offsets in font units
  const int units = static_cast<int>(metrics_.unitsPerEm);
  hb_font_set_scale(font_, units, units);
}

FontFace::~FontFace() {
  hb_font_destroy(font_);
  hb_face_destroy(hbFace_);
  hb_blob_destroy(blob_);
  if (face_) FT_Done_Face(face_);
}

unsigned FontFace::glyph_of(char32_t c) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(font_, c, &glyph) ? glyph : 0;
}

FaceCache::FaceCache() {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("the font engine cannot start");
}

FaceCache::~FaceCache() {
  // Closing the library also frees its remaining faces, so the FontFace objects must release
  // theirs first.
  faces_.clear();
  FT_Done_FreeType(library_);
}

const FontFace& FaceCache::face(const std::string& path) {
  auto found = faces_.find(path);
  // A FontFace that throws leaves no entry, and the next request tries the file again.
  if (found == faces_.end()) found = faces_.emplace(path, std::make_unique<FontFace>(library_, path)).first;
  return *found->second;
}

FaceCache& FaceCache::of_this_thread() {
  thread_local FaceCache cache;
  return cache;
}

}  // namespace typeset
