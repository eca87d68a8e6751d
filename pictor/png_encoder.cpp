/*
 * Builds the PNG of a canvas in memory. encode_canvas_png32 first turns down canvases it cannot
 * match byte for byte, then copies out the pixels, filters the rows, deflates them and wraps the
 * stream in chunks. The pixel and row buffers belong to the calling thread, so calls on different
 * canvases share none. canvas_encoder_agrees compares the result with the library's own for a
 * sample canvas.
 */
#include "pictor/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pictor/png_time.h"
#include "pictor/raster.h"

namespace pictor {

namespace {

using MagickCore::Quantum;

// How the library has the PNG compressor set up for its default quality.
constexpr int kLevel = 7;
// These settings shape the compressed bytes, not the picture: with another value the PNG still
// decodes alike, but it may no longer equal the library's.
constexpr int kMemLevel = 9;
constexpr int kStrategy = Z_FILTERED;
constexpr std::size_t kImageDataChunk = 32768;  // the size of each full IDAT chunk
// Below this many bytes of filtered rows the compressor is given a smaller
// window, which changes the stream.
constexpr std::size_t kSmallestFullWindow = 16384;
// Also the distance back to the same colour channel of the pixel on the left.
constexpr int kBytesPerPixel = 4;

// The values are the filter numbers of the PNG format; filter_row writes them in front of each
// row.
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// PNG stores gamma and chromaticities as whole numbers of 1/100000: 0.45455 becomes 45455. Adding
// .5 before floor rounds to the nearest.
std::string fixed(double value) {
  std::string out;
  append_png_number(out, static_cast<std::uint32_t>(std::floor(value * 100000 + .5)));
  return out;
}

// Only the two "date:" texts and no profile: all else the library would
// write as chunks of its own.
bool holds_only_dates(const MagickCore::Image* image) {
  auto* writable = const_cast<MagickCore::Image*>(image);
  MagickCore::ResetImageProfileIterator(writable);
  if (MagickCore::GetNextImageProfile(writable) != nullptr) return false;
  MagickCore::ResetImagePropertyIterator(writable);
  for (const char* name = MagickCore::GetNextImageProperty(writable); name != nullptr;
       name = MagickCore::GetNextImageProperty(writable)) {
    if (std::strcmp(name, "date:create") != 0 && std::strcmp(name, "date:modify") != 0) return false;
  }
  return true;
}

// header writes a fixed white bKGD chunk, so a canvas with another background must be turned down.
bool white_background(const MagickCore::Image* image) {
  const MagickCore::PixelPacket& c = image->background_color;
  return c.red == QuantumRange && c.green == QuantumRange && c.blue == QuantumRange;
}

// The size of a filtered byte read as a signed difference: 1 and 255 (that is, -1) both weigh 1,
// and 128 weighs most.
int weight(std::uint8_t v) { return v < 128 ? v : 256 - v; }

// Picks the neighbour nearest to a + b - c, with c cancelled out of the first two distances. For a
// = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is taken. Ties go to a, then b; a
// decoder repeats this choice, so the order must stay.
int paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// The filter is a template argument, so the choice is made at compile time and not for each byte.
template <Filter F>
int predictor(int left, int up, int upLeft) {
  if constexpr (F == kNone) return 0;
  if constexpr (F == kSub) return left;
  if constexpr (F == kUp) return up;
  if constexpr (F == kAverage) return (left + up) >> 1;
  return paeth(left, up, upLeft);
}

// The row filtered with F into out[1..], out[0] F's number; gives the sum
// the choice of filter goes by. The first pixel has nothing to its left.
template <Filter F>
std::size_t filter_row(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::uint8_t* out) {
  out[0] = F;
  std::size_t sum = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const bool first = i < kBytesPerPixel;
    const int left = first ? 0 : row[i - kBytesPerPixel];
    const int upLeft = first ? 0 : prior[i - kBytesPerPixel];
    // The difference wraps modulo 256, which a decoder undoes by adding: 3 with a prediction of 5
    // is stored as 254 and weighs 2.
    const auto v = static_cast<std::uint8_t>((row[i] - predictor<F>(left, prior[i], upLeft)) & 0xFF);
    out[i + 1] = v;
    sum += static_cast<std::size_t>(weight(v));
  }
  return sum;
}

// Moves the choice of filter out of the byte loop: one switch per row leads to a loop built for
// that filter.
std::size_t filter_row(Filter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes,
                       std::uint8_t* out) {
  switch (filter) {
    case kNone: return filter_row<kNone>(row, prior, bytes, out);
    case kSub: return filter_row<kSub>(row, prior, bytes, out);
    case kUp: return filter_row<kUp>(row, prior, bytes, out);
    case kAverage: return filter_row<kAverage>(row, prior, bytes, out);
    case kPaeth: break;
  }
  return filter_row<kPaeth>(row, prior, bytes, out);
}

// The filters the compressor's writer tries for an image of this size.
std::vector<Filter> filters_for(std::size_t width, std::size_t height) {
  std::vector<Filter> filters{kNone, kSub, kUp, kAverage, kPaeth};
  const auto drop = [&](Filter f) { filters.erase(std::remove(filters.begin(), filters.end(), f), filters.end()); };
  // With one row everything above is 0, so kUp gives the same bytes as kNone and kPaeth the same
  // as kSub.
  if (height == 1) {
    for (const Filter f : {kUp, kAverage, kPaeth}) drop(f);
  }
  // With one column everything to the left is 0, so kSub equals kNone and kPaeth equals kUp. A
  // single pixel is left with kNone alone.
  if (width == 1) {
    for (const Filter f : {kSub, kAverage, kPaeth}) drop(f);
  }
  return filters;
}

// Each row with the filter whose output sums least (the first of equals),
// into `out`.
void filter_rows(const std::vector<std::uint8_t>& pixels, std::size_t width, std::size_t height,
                 std::vector<std::uint8_t>& out) {
  const std::size_t bytes = width * kBytesPerPixel;
  const std::vector<Filter> filters = filters_for(width, height);
  out.resize((bytes + 1) * height);
  const std::vector<std::uint8_t> zeros(bytes, 0);
  std::vector<std::uint8_t> trial(bytes + 1);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels.data() + y * bytes;
    // The row above the first counts as all zeros, as the PNG format has it.
    const std::uint8_t* prior = y == 0 ? zeros.data() : row - bytes;
    std::uint8_t* best = out.data() + y * (bytes + 1);
    std::size_t least = 0;
    for (std::size_t k = 0; k < filters.size(); ++k) {
      // The first filter writes straight into the output; later ones go to the trial row and are
      // copied over only when they win.
      std::uint8_t* target = k == 0 ? best : trial.data();
      const std::size_t sum = filter_row(filters[k], row, prior, bytes, target);
      // The strict comparison keeps the earlier filter on a tie, so the order in filters_for
      // affects the output.
      if (k == 0 || sum < least) {
        least = sum;
        if (k != 0) std::copy(trial.begin(), trial.end(), best);
      }
    }
  }
}

std::optional<std::string> compressed(const std::vector<std::uint8_t>& rows) {
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, 15, kMemLevel, kStrategy) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(rows.data());
  z.avail_in = static_cast<uInt>(rows.size());
  std::string out;
  std::vector<Bytef> buffer(1 << 18);
  int rc = Z_OK;
  // With Z_FINISH, deflate returns Z_OK as long as the output did not fit the buffer, and
  // Z_STREAM_END once all is written. Any other code ends the loop and gives nothing.
  while (rc == Z_OK) {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    rc = deflate(&z, Z_FINISH);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
  }
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::string header(const MagickCore::Image* image, std::size_t width, std::size_t height) {
  std::string ihdr;
  append_png_number(ihdr, static_cast<std::uint32_t>(width));
  append_png_number(ihdr, static_cast<std::uint32_t>(height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
  std::string out("\x89PNG\r\n\x1a\n", 8);
  append_png_chunk(out, "IHDR", ihdr);
  append_png_chunk(out, "gAMA", fixed(image->gamma));
  const MagickCore::ChromaticityInfo& c = image->chromaticity;
  append_png_chunk(out, "cHRM",
                   fixed(c.white_point.x) + fixed(c.white_point.y) + fixed(c.red_primary.x) + fixed(c.red_primary.y) +
                       fixed(c.green_primary.x) + fixed(c.green_primary.y) + fixed(c.blue_primary.x) +
                       fixed(c.blue_primary.y));
  // Three 16-bit samples of 255, white at 8 bits. The explicit length keeps the zero bytes, which
  // would otherwise end the string.
  append_png_chunk(out, "bKGD", std::string("\x00\xff\x00\xff\x00\xff", 6));
  return out;
}

}  // namespace

std::optional<std::string> encode_canvas_png32(Magick::Image& canvas) {
  const std::size_t width = canvas.columns();
  const std::size_t height = canvas.rows();
  // A 64 by 64 canvas has (64 * 4 + 1) * 64 = 16448 bytes of rows and just passes; 63 by 64 has
  // 16192 and is left to the library.
  if (width == 0 || height == 0 || (width * kBytesPerPixel + 1) * height <= kSmallestFullWindow) return std::nullopt;
  // Set before the image pointer is taken, since changing a shared Magick::Image may give it a new
  // underlying image.
  canvas.depth(8);
  const MagickCore::Image* image = canvas.constImage();
  if (!holds_only_dates(image) || !white_background(image)) return std::nullopt;
  // Each thread keeps its buffers from frame to frame: fresh ones of a
  // frame's size cost more in first touches of their pages than the work.
  thread_local std::vector<std::uint8_t> pixels;
  thread_local std::vector<std::uint8_t> rows;
  pixels.resize(width * height * kBytesPerPixel);
  canvas.write(0, 0, width, height, "RGBA", Magick::CharPixel, pixels.data());
  filter_rows(pixels, width, height, rows);
  const std::optional<std::string> stream = compressed(rows);
  if (!stream) return std::nullopt;

  std::string out = header(image, width, height);
  // A stream of 70000 bytes becomes chunks of 32768, 32768 and 4464.
  for (std::size_t at = 0; at < stream->size(); at += kImageDataChunk) {
    append_png_chunk(out, "IDAT", stream->substr(at, kImageDataChunk));
  }
  for (const char* date : {"date:create", "date:modify"}) {
    const std::string value = canvas.attribute(date);
    if (!value.empty()) append_png_chunk(out, "tEXt", std::string(date) + '\0' + value);
  }
  append_png_chunk(out, "IEND", std::string());
  return out;
}

// The probe must stay large enough to pass the size limit of encode_canvas_png32, else the answer
// is false whatever the bytes.
bool canvas_encoder_agrees() {
  Magick::Image probe = make_canvas(64, 64);
  clear_canvas(probe, Area{8, 4, 40, 50});
  Magick::Image copy = probe;
  // Copies of a Magick::Image share their data; this parts the two, so encoding the copy leaves
  // the probe as it was drawn.
  copy.modifyImage();
  const std::optional<std::string> ours = encode_canvas_png32(copy);
  return ours && *ours == encode_png32_without_time(probe);
}

}  // namespace pictor
