#pragma once
// Font files opened for shaping (HarfBuzz) and for their outlines
// (FreeType), each once per thread.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace typeset {

// A font file that cannot be read as a font; what() names the file.
class UnreadableFont : public std::runtime_error {
 public:
  UnreadableFont(const std::string& path, const std::string& detail)
      : std::runtime_error(path + (detail.empty() ? std::string() : " (" + detail + ")")),
        path_(path),
        detail_(detail) {}
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

// The metrics of a face that the drawing needs, in font units (y upwards).
struct FaceMetrics {
  double unitsPerEm = 1000;
  double underlinePosition = -100;
  double underlineThickness = 50;
  double strikeoutPosition = 250;
  double strikeoutThickness = 50;
};

// One font file: its bytes, FreeType's face and HarfBuzz's font over them.
class FontFace {
 public:
  FontFace(FT_Library library, const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_Face face() const { return face_; }
  hb_font_t* shaper() const { return font_; }
  const FaceMetrics& metrics() const { return metrics_; }
  const std::string& path() const { return path_; }
  // The glyph the face gives the character, 0 when it has none.
  unsigned glyph_of(char32_t c) const;

 private:
  std::string path_;
  std::vector<unsigned char> bytes_;
  FT_Face face_ = nullptr;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* hbFace_ = nullptr;
  hb_font_t* font_ = nullptr;
  FaceMetrics metrics_;
};

// The faces of one thread by file, each opened on first use.
class FaceCache {
 public:
  FaceCache();
  ~FaceCache();
  FaceCache(const FaceCache&) = delete;
  FaceCache& operator=(const FaceCache&) = delete;

  // Throws UnreadableFont when the file cannot be read as a font.
  const FontFace& face(const std::string& path);
  FT_Library library() const { return library_; }

  // This thread's cache.
  static FaceCache& of_this_thread();

 private:
  FT_Library library_ = nullptr;
  std::map<std::string, std::unique_ptr<FontFace>> faces_;
};

// The largest font file read (collections of CJK fonts stay well below).
constexpr long long kMaxFontFileBytes = 256LL << 20;

}  // namespace typeset
