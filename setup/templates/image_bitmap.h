#pragma once
// FreeImage bitmaps for the wizard's picture work: one owner per bitmap
// (each stage replaces it and frees the one before), file types detected
// from the content, and pictures saved through the atomic writer.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct FIBITMAP;

namespace templates {

// FreeImage's format codes as the wizard uses them.
enum ImageFileType : int {
  kImageUnknown = -1,
  kImageJpeg = 2,
  kImagePng = 13,
  kImageGif = 25,
};

class Bitmap {
 public:
  Bitmap() = default;
  explicit Bitmap(FIBITMAP* dib) : dib_(dib) {}
  ~Bitmap();
  Bitmap(Bitmap&& other) noexcept : dib_(other.dib_) { other.dib_ = nullptr; }
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  FIBITMAP* get() const { return dib_; }
  explicit operator bool() const { return dib_ != nullptr; }
  // Takes `next` in place of the bitmap held (which is freed); false and
  // empty when `next` is null.
  bool replace(FIBITMAP* next);

  int width() const;
  int height() const;
  int bits_per_pixel() const;

 private:
  FIBITMAP* dib_ = nullptr;
};

// The file's type from its content; kImageUnknown when FreeImage cannot tell
// or the file is missing.
int image_file_type(const QString& path);

// The file loaded as `type` (load flags 0); empty when it cannot be read.
Bitmap load_image(int type, const QString& path);

// The palette entry a quantised picture keeps for its transparent pixels.
inline constexpr int kTransparentIndex = 255;

// A 24-bit bitmap reduced to 255 colours (Wu's quantizer), the pixels that
// `transparent` marks (one entry per pixel, rows from the top) on the
// transparent entry kTransparentIndex; false and possibly empty when it
// cannot be made.
bool quantise_with_mask(Bitmap& b, const std::vector<char>& transparent);

// A bitmap reduced to 8 bits for a GIF, its transparency kept: the pixels
// of a 32-bit bitmap less than half opaque become transparent (a GIF has
// no partial transparency); a bitmap without such pixels gets 256 colours
// and no transparent entry; an 8-bit bitmap stays as it is.
bool quantise_keeping_alpha(Bitmap& b);

// The file loaded as the type its content shows; empty for an unknown type.
Bitmap load_image(const QString& path);

// The same, replaced by its 24-bit form when it has fewer bits per pixel.
Bitmap load_image_24(int type, const QString& path);

// The bitmap written as `type` (save flags 0) in memory; empty when
// FreeImage cannot write it.
QByteArray encode_image(int type, const Bitmap& bitmap);

// encode_image written as the whole file through the atomic writer; true
// when the file was written.
[[nodiscard]] bool save_image(int type, const Bitmap& bitmap, const QString& path);

// Turns the bitmap `quarterTurns` quarter turns clockwise (FreeImage counts
// angles anticlockwise); false and empty when FreeImage gives no bitmap.
bool turn_clockwise(Bitmap& bitmap, int quarterTurns);

}  // namespace templates
