/*
 * Loads, converts and saves pictures through FreeImage, with each bitmap held by one Bitmap
 * object. Conversions hand their result to replace(), which frees the earlier stage and leaves the
 * holder empty on failure, so a failed chain shows up as an empty bitmap. For a GIF,
 * quantise_keeping_alpha turns alpha into a mask and passes it to quantise_with_mask when some
 * pixel is clear. Saving encodes in memory first and writes the file afterwards.
 */
#include "setup/templates/image_bitmap.h"

#include <FreeImage.h>

#include <QFile>

#include <mutex>
#include <vector>

#include "platform/files.h"

namespace templates {

namespace {

// FreeImage's own messages (damaged files) are not the operator's: the
// callers report failures themselves.
void quiet_messages(FREE_IMAGE_FORMAT, const char*) {}

void initialise() {
  static std::once_flag once;
  // FreeImage keeps one message handler for the whole process; call_once installs it a single time
  // even when several threads arrive together.
  std::call_once(once, [] { FreeImage_SetOutputMessage(quiet_messages); });
}

QByteArray file_name(const QString& path) { return QFile::encodeName(path); }

}  // namespace

Bitmap::~Bitmap() {
  if (dib_ != nullptr) FreeImage_Unload(dib_);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  // Without this test, moving a bitmap onto itself would free it and lose the pointer.
  if (this != &other) {
    if (dib_ != nullptr) FreeImage_Unload(dib_);
    dib_ = other.dib_;
    other.dib_ = nullptr;
  }
  return *this;
}

bool Bitmap::replace(FIBITMAP* next) {
  // Callers pass a conversion of the very bitmap held; that argument is complete before this line
  // frees the source. `next` must be a separate bitmap, never the one already held.
  if (dib_ != nullptr) FreeImage_Unload(dib_);
  dib_ = next;
  return dib_ != nullptr;
}

int Bitmap::width() const { return dib_ == nullptr ? 0 : static_cast<int>(FreeImage_GetWidth(dib_)); }
int Bitmap::height() const { return dib_ == nullptr ? 0 : static_cast<int>(FreeImage_GetHeight(dib_)); }
int Bitmap::bits_per_pixel() const { return dib_ == nullptr ? 0 : static_cast<int>(FreeImage_GetBPP(dib_)); }

int image_file_type(const QString& path) {
  initialise();
  if (path.isEmpty() || !QFile::exists(path)) return kImageUnknown;
  // The encoded name is a temporary that lives until the end of the statement, so its pointer may
  // be used in this call but not kept.
  return static_cast<int>(FreeImage_GetFileType(file_name(path).constData(), 0));
}

Bitmap load_image(int type, const QString& path) {
  initialise();
  if (type == kImageUnknown || path.isEmpty()) return Bitmap();
  return Bitmap(FreeImage_Load(static_cast<FREE_IMAGE_FORMAT>(type), file_name(path).constData(), 0));
}

Bitmap load_image(const QString& path) { return load_image(image_file_type(path), path); }

bool quantise_with_mask(Bitmap& b, const std::vector<char>& transparent) {
  const int w = b.width();
  const int h = b.height();
  // The mask needs exactly one entry per pixel, 307200 for 640 by 480, or the loops below would
  // read beyond it. The product is formed in size_t to avoid int overflow.
  if (!b || b.bits_per_pixel() != 24 || transparent.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    return false;
  // Asking for 255 colours fills entries 0 to 254 and leaves 255 free for kTransparentIndex.
  if (!b.replace(FreeImage_ColorQuantizeEx(b.get(), FIQ_WUQUANT, 255, 0, nullptr))) return false;
  RGBQUAD* palette = FreeImage_GetPalette(b.get());
  if (palette == nullptr) return false;
  palette[kTransparentIndex] = RGBQUAD{0, 0, 0, 0};
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(b.get(), h - 1 - y);
    for (int x = 0; x < w; ++x) {
      // After quantising, a pixel is one byte holding its palette index, so x addresses it
      // directly.
      if (transparent[static_cast<size_t>(y) * w + x] != 0) line[x] = kTransparentIndex;
    }
  }
  FreeImage_SetTransparentIndex(b.get(), kTransparentIndex);
  FreeImage_SetTransparent(b.get(), TRUE);
  return true;
}

bool quantise_keeping_alpha(Bitmap& b) {
  if (!b) return false;
  if (b.bits_per_pixel() == 8) return true;
  std::vector<char> transparent;
  bool any = false;
  if (b.bits_per_pixel() == 32) {
    const int w = b.width();
    const int h = b.height();
    transparent.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
      const BYTE* line = FreeImage_GetScanLine(b.get(), h - 1 - y);
      for (int x = 0; x < w; ++x) {
        // Alpha 127 becomes transparent and 128 stays opaque. Pixels take four bytes, so the one
        // at x = 5 starts at byte 20.
        const bool clear = line[static_cast<ptrdiff_t>(x) * 4 + FI_RGBA_ALPHA] < 128;
        transparent[static_cast<size_t>(y) * w + x] = clear ? 1 : 0;
        any = any || clear;
      }
    }
  }
  // The mask has to be collected before this conversion, which drops the alpha channel.
  if (b.bits_per_pixel() != 24 && !b.replace(FreeImage_ConvertTo24Bits(b.get()))) return false;
  // A palette entry is given up for transparency just when a clear pixel was found; otherwise the
  // colours may use all 256.
  if (any) return quantise_with_mask(b, transparent);
  if (!b.replace(FreeImage_ColorQuantize(b.get(), FIQ_WUQUANT))) return false;
  FreeImage_SetTransparent(b.get(), FALSE);
  return true;
}

Bitmap load_image_24(int type, const QString& path) {
  Bitmap bitmap = load_image(type, path);
  // A 32-bit bitmap is left alone and so keeps its alpha. If the conversion fails, the returned
  // bitmap is empty.
  if (bitmap && bitmap.bits_per_pixel() < 24) bitmap.replace(FreeImage_ConvertTo24Bits(bitmap.get()));
  return bitmap;
}

QByteArray encode_image(int type, const Bitmap& bitmap) {
  initialise();
  if (!bitmap) return QByteArray();
  FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
  if (memory == nullptr) return QByteArray();
  QByteArray bytes;
  if (FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(type), bitmap.get(), memory, 0)) {
    BYTE* data = nullptr;
    DWORD size = 0;
    if (FreeImage_AcquireMemory(memory, &data, &size) && data != nullptr) {
      // FreeImage_AcquireMemory gives a pointer into the stream's own buffer, so the bytes are
      // copied before the stream is closed.
      bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
    }
  }
  // Reached after a failed save too, so an opened stream is released either way.
  FreeImage_CloseMemory(memory);
  return bytes;
}

bool save_image(int type, const Bitmap& bitmap, const QString& path) {
  const QByteArray bytes = encode_image(type, bitmap);
  // An empty encoding stops here, before the writer is called, so an existing file is not replaced
  // by nothing.
  return !bytes.isEmpty() &&
         platform::write_file_replacing(platform::resolve_for_write(path), bytes) == platform::kFileOk;
}

bool turn_clockwise(Bitmap& bitmap, int quarterTurns) {
  // Brings any count into 0 to 3, negative ones included: -1 % 4 is -1, plus 4 gives 3, so one
  // turn back becomes three forward, and 5 becomes 1.
  const int turns = ((quarterTurns % 4) + 4) % 4;
  if (turns == 0 || !bitmap) return static_cast<bool>(bitmap);
  // The angle is the anticlockwise equivalent: one clockwise turn is 270 degrees, three are 90.
  return bitmap.replace(FreeImage_Rotate(bitmap.get(), (4 - turns) * 90.0, nullptr));
}

}  // namespace templates
