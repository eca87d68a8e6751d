/*
 * Turns the overlay's programmes into the binary files that a load needs, in the overlay's work
 * folder. build_temp_files leads: it removes old output, checks that everything needed is there,
 * reads the bank map and writes the markup, the catalogue for two or more programmes, and copies
 * of the programme and screen values used. In the markup each programme is a run of 8-byte frame
 * records made by ProgrammeWriter, which carries picture and position over from entry to entry.
 * markup_bytes also notes where each programme starts and ends, and catalogue_bytes needs these
 * indexes for the same programmes in the same order.
 */
#include "setup/pipeline/bank_markup.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "common/linefiles.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/run_support.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace pipeline {

namespace {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace::Programme;
using workspace::ProgrammeEntry;

// Compared with >=, so an image of exactly kBankImageLimit bytes still passes.
constexpr int64_t kOverflowSize = kBankImageLimit + 1;
const QString kCrLf = QStringLiteral("\r\n");
constexpr int32_t kMaxHold = 65535;
constexpr int kNameBytes = 24;

struct ListFrame {
  QString name;
  int32_t hold = 0;
};

// The device's frame rate: the screen's up to 30, else half of it.
struct Rates {
  double exact = 30;
  double frameMs = 1000.0 / 30;  // of the whole rate
  // 50 fps gives an exact rate of 25 and 40 ms a frame, so 200 ms are 5 frames. The whole rate is
  // at least 1 and replaces an exact rate of 0 or less, which keeps both divisions, here and in
  // move_phase, away from zero.
  explicit Rates(int32_t fps) {
    exact = fps <= 30 ? fps : fps / 2.0;
    const int32_t whole = std::max(1, common::round_long(exact));
    frameMs = 1000.0 / whole;
    if (exact <= 0) exact = whole;
  }
  int32_t frames(double ms) const { return common::round_long(ms / frameMs); }
};

// A work file as the operator's messages name it ("temp\temp.bank").
QString in_work_folder_text(const QString& name) {
  return workspace::kOverlayWorkFolderName + QLatin1Char('\\') + name;
}

int64_t size_of(const QString& path) {
  // A missing file gives -1 and an empty one 0, so a test for <= 0 covers both.
  const QString found = platform::existing_file(path);
  return found.isEmpty() ? -1 : QFileInfo(found).size();
}

void tell(workspace::StateOwner& owner, int text, const QString& detail, int title) {
  // Without an operator at the screen nothing is asked; the caller learns of the failure from the
  // outcome alone.
  if (!interactive_run(owner.state())) return;
  owner.services().ask(MSG(owner.state().messages, text) + detail, MSG(owner.state().messages, title),
                       workspace::Buttons::kOk, workspace::BoxIcon::kExclamation);
}

std::vector<ListFrame> frame_list(const QString& folder, const QString& file, const Rates& rates) {
  // A png is a single picture with no hold of its own; a times file gives one numbered picture per
  // delay, counted from 0. Any other name leaves the list empty, and write_entry then writes
  // nothing for the entry.
  std::vector<ListFrame> list;
  if (file.endsWith(QLatin1String(".png"))) {
    list.push_back({file, 0});
  } else if (file.endsWith(common::kTimesExtension)) {
    const QString prefix = common::frame_prefix_of_times(file);
    int n = 0;
    for (const int32_t ms : common::times_file_delays(folder + file)) {
      list.push_back({common::numbered_frame(prefix, n++), rates.frames(ms)});
    }
  }
  return list;
}

void put_record(const common::List<BankFrame>& map, QByteArray& out, const QString& frame, int32_t x, int32_t y,
                int32_t transparency, int32_t hold) {
  const int32_t number = lookup_pair(map, frame);
  // X and Y share three bytes, 12 bits each: x 0x123 and y 0x456 become 23 61 45. Masking keeps
  // negative positions in two's complement, so -1 is stored as 0xFFF. With number, hold and
  // transparency a record has 8 bytes, which the index arithmetic in markup_bytes depends on.
  const uint32_t x12 = static_cast<uint32_t>(x) & 0xFFF;
  const uint32_t y12 = static_cast<uint32_t>(y) & 0xFFF;
  out += static_cast<char>(number & 0xFF);
  out += static_cast<char>((number >> 8) & 0xFF);
  out += static_cast<char>(x12 & 0xFF);
  out += static_cast<char>((x12 >> 8) | ((y12 & 0xF) << 4));
  out += static_cast<char>(y12 >> 4);
  out += static_cast<char>(hold & 0xFF);
  out += static_cast<char>((hold >> 8) & 0xFF);
  // Percent to a byte: 100 becomes 255.
  out += static_cast<char>(common::round_long(transparency * 2.55) & 0xFF);
}

// Writes one programme's frame records (without its end record).
class ProgrammeWriter {
 public:
  ProgrammeWriter(const common::List<BankFrame>& map, QByteArray& out, const QString& folder, const Rates& rates)
      : map_(map), out_(out), folder_(folder), rates_(rates) {}

  void write(const Programme& p) {
    if (p.Entries.is_empty()) return;
    // The list counts from 1, so this is the last entry. A move in the first entry thus starts
    // where the programme ends, which joins up when the programme is repeated.
    const ProgrammeEntry& last = p.Entries[p.Entries.count()];
    prevX_ = last.X;
    prevY_ = last.Y;
    prevT_ = last.Transparency;
    // Each entry is taken as a copy because take_frames may change it; the operator's programme
    // stays as it is.
    for (ProgrammeEntry entry : p.Entries) write_entry(entry);
  }

 private:
  void take_frames(ProgrammeEntry& e) {
    const QString file = e.File.toLower();
    const int32_t width = e.frames.Width;
    // A negative width replaces the entry by the first picture of the bank, shown once, unmoved,
    // at 0,0 and with transparency 100. Only its delay is kept.
    if (width < 0) {
      list_ = {ListFrame{map_.is_empty() ? QString() : map_[1].Name, 0}};
      current_ = 0;
      e.Repeat = 1;
      e.NoAnimation = true;
      e.NoAnimationMove = true;
      e.MoveFromPrevious = false;
      e.X = 0;
      e.Y = 0;
      e.Transparency = 100;
    } else if (file != prevFile_ && width >= 1) {
      // Reached only when the file differs from the previous entry's. With the same file, list and
      // current_ stay, so the animation goes on from the picture it had reached.
      list_ = frame_list(folder_, file, rates_);
      current_ = 0;
    }
    prevFile_ = file;
  }

  void step() {
    --remaining_;
    // When the picture's hold is used up the next one follows, after the last the first again.
    // What is left in remaining_ at the end of the move is the hold still_phase gives its first
    // picture.
    if (remaining_ < 0 && !noAnimationMove_) {
      current_ = (current_ + 1) % list_.size();
      remaining_ = list_[current_].hold;
    }
  }

  void move_phase(const ProgrammeEntry& e) {
    // The move takes its duration in frames of the exact rate: 200 ms at 25 a second are 5 steps.
    // The loop writes steps 1 to 4, so from x 0 to 100 the records have 20, 40, 60 and 80; the
    // target itself is written by still_phase.
    const int32_t steps = common::round_long(e.MoveFromPreviousDur / (1000.0 / rates_.exact));
    noAnimationMove_ = e.NoAnimationMove;
    // From 0 the steps only count further down, so still_phase finds nothing left over and uses
    // the picture's full hold.
    if (e.NoAnimationMove) remaining_ = 0;
    for (int32_t s = 1; s < steps; ++s) {
      const auto along = [s, steps](int32_t from, int32_t to) {
        return common::round_long(from + static_cast<double>(to - from) / steps * s);
      };
      put_record(map_, out_, list_[current_].name, along(prevX_, e.X), along(prevY_, e.Y),
                 along(prevT_, e.Transparency), 1);
      step();
    }
  }

  void still_phase(const ProgrammeEntry& e) {
    const int32_t delay = std::max(0, rates_.frames(e.Delay));
    const size_t n = list_.size();
    for (size_t f = current_; f < n; ++f) {
      // Only the first picture can have a rest from the move, as remaining_ is set to 0 after it.
      // The delay goes on top of the last picture: holds of 3, 3 and 3 with a delay of 10 frames
      // are written as 3, 3 and 13. Without animation a single record holds for 1 frame plus the
      // delay. The clamp keeps the sum within the two bytes of the record.
      int32_t hold = e.NoAnimation ? 1 : (remaining_ >= 1 ? remaining_ : list_[f].hold);
      if (f + 1 == n || e.NoAnimation) hold += delay;
      put_record(map_, out_, list_[f].name, e.X, e.Y, e.Transparency, common::ClampLong(1, kMaxHold, hold));
      remaining_ = 0;
      current_ = f + 1;
      if (e.NoAnimation) {
        // The picture stays current, so a following entry with the same file starts with it again.
        current_ = f;
        return;
      }
    }
  }

  void write_entry(ProgrammeEntry& e) {
    take_frames(e);
    const int32_t repeat = common::ClampLong(1, 32767, e.Repeat);
    for (int32_t pass = 1; pass <= repeat && !list_.empty(); ++pass) {
      // still_phase leaves current_ one past the end after a full run. It must be back in range
      // before the list is indexed here and in move_phase.
      if (current_ >= list_.size()) current_ = 0;
      remaining_ = list_[current_].hold;
      // Only the first pass moves; later ones already stand at the target. The previous position
      // is updated after the move, since move_phase still needs the old one.
      if (pass == 1 && e.MoveFromPrevious && e.MoveFromPreviousDur > 0) move_phase(e);
      prevX_ = e.X;
      prevY_ = e.Y;
      prevT_ = e.Transparency;
      still_phase(e);
    }
  }

  const common::List<BankFrame>& map_;
  QByteArray& out_;
  const QString folder_;
  const Rates rates_;
  std::vector<ListFrame> list_;
  size_t current_ = 0;
  int32_t remaining_ = 0;
  bool noAnimationMove_ = false;
  QString prevFile_;
  int32_t prevX_ = 0;
  int32_t prevY_ = 0;
  int32_t prevT_ = 0;
};

void put16(QByteArray& out, int32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// The name in UTF-8, cut to 24 bytes (also inside a character, as the
// machines take it) or padded with blanks to 24.
QByteArray catalogue_name(const QString& name) {
  const QByteArray bytes = name.toUtf8().left(kNameBytes);
  return bytes + QByteArray(kNameBytes - bytes.size(), ' ');
}

}  // namespace

QString missing_markup_item(const workspace::Workspace& w, const QString& overlayFolder) {
  const QString temp = workspace::overlay_work_folder(overlayFolder);
  if (size_of(temp + workspace::kBankIndexFile) <= 0) return in_work_folder_text(workspace::kBankIndexFile);
  if (size_of(temp + workspace::kBankImageFile) <= 0) return in_work_folder_text(workspace::kBankImageFile);
  // Stays set until an entry is seen, so the programme file is reported as missing when there are
  // no programmes or the first has no entries. A width of 0 is reported as a frame set not found,
  // while a negative one passes and is dealt with in take_frames.
  QString missing = workspace::kProgrammeFileName;
  for (const Programme& p : w.programmes.Programmes) {
    for (const ProgrammeEntry& e : p.Entries) {
      missing.clear();
      if (e.frames.Width == 0) return workspace::MSG(w.messages, workspace::msg::kFrameSetNotFound);
    }
    if (!missing.isEmpty()) return missing;
  }
  return missing;
}

QByteArray markup_bytes(const workspace::Workspace& w, const common::List<BankFrame>& map, const QString& overlayFolder,
                        const ScreenValues& screen, std::vector<int32_t>& indexes) {
  const QString folder = platform::with_trailing_separator(overlayFolder);
  const Rates rates(screen.Fps);
  // The length is given because the head contains zero bytes, at which a plain string would end.
  QByteArray out("\xA5\x00\x00\x03\x00\x00\x00\x00", 8);
  indexes.clear();
  for (const Programme& p : w.programmes.Programmes) {
    // The head fills one record's place, hence the -1: the first programme starts at 0. With 3
    // frame records and its end record, out has 40 bytes, and the second index is 4, one past the
    // end record and also the start of the next programme.
    indexes.push_back(out.size() / 8 - 1);
    ProgrammeWriter(map, out, folder, rates).write(p);
    out += QByteArray(8, '\xFF');
    indexes.push_back(out.size() / 8 - 1);
  }
  return out;
}

QByteArray catalogue_bytes(const common::List<Programme>& programmes, const std::vector<int32_t>& indexes) {
  const int32_t n = programmes.count();
  QByteArray out("\xA5\x00\x00\x00", 4);
  // The size of the whole catalogue: 8 bytes of head, 32 per programme and the closing byte, so 73
  // for two programmes. The 32 are 1 + 2 + 2 + 1 + 2 + 24 and must change with the fields below.
  put16(out, n * 32 + 9);
  out += QByteArray(2, '\0');
  for (int32_t i = 1; i <= n; ++i) {
    const Programme& p = programmes[i];
    out += static_cast<char>(common::ClampLong(0, 255, p.ProgramID));
    // Programmes count from 1 and indexes from 0, two per programme: programme 2 uses indexes 2
    // and 3.
    put16(out, common::ClampLong(0, 65535, indexes[static_cast<size_t>(2 * (i - 1))]));
    put16(out, common::ClampLong(0, 65535, indexes[static_cast<size_t>(2 * (i - 1) + 1)]));
    out += static_cast<char>(common::ClampLong(0, 255, p.ProgramRepeat));
    out += QByteArray(2, '\0');
    out += catalogue_name(p.Program);
  }
  out += '\xFF';
  return out;
}

MarkupOutcome build_temp_files(workspace::StateOwner& owner, PipelineOwner& pipeline, const ScreenValues& screen) {
  const workspace::Workspace& w = owner.state();
  const QString folder = platform::with_trailing_separator(w.overlay.OverlayFolder);
  const QString temp = workspace::overlay_work_folder(folder);
  // Removed before any check, so that a return on the way leaves no markup of an earlier build
  // that could be taken for this one.
  for (const QString& name : {workspace::kBankMarkupFile, workspace::kScreenUsedFile}) {
    const QString old = platform::existing_file(temp + name);
    if (!old.isEmpty()) QFile::remove(old);
  }
  const QString missing = missing_markup_item(w, folder);
  if (!missing.isEmpty()) {
    tell(owner, msg::kIncompleteConfigurationLoadingImpossible, QStringLiteral(" (") + missing + QLatin1Char(')'),
         msg::kCantLoadImage);
    return MarkupOutcome::kIncomplete;
  }
  if (size_of(temp + workspace::kBankImageFile) >= kOverflowSize) {
    tell(owner, msg::kTooManyImagesLoading, QString(), msg::kErrorOverflow);
    return MarkupOutcome::kOverflow;
  }
  // Fills the map in which put_record looks up the picture numbers, so it must come before
  // markup_bytes.
  read_bank_map(pipeline, folder);
  std::vector<int32_t> indexes;
  const QByteArray markup = markup_bytes(w, pipeline.state().BankFrameMap, folder, screen, indexes);
  QStringList unwritten;
  // Failures are collected rather than ending the build, so the message at the end names every
  // file concerned.
  const auto put = [&unwritten](const QString& path, const QByteArray& bytes) {
    if (platform::write_file_replacing(platform::resolve_for_write(path), bytes) != platform::kFileOk)
      unwritten << path;
  };
  put(temp + workspace::kBankMarkupFile, markup);

  // The catalogue (two or more programmes); else an old one must go.
  const QString oldCatalogue = platform::existing_file(temp + workspace::kProgrammeCatalogueFile);
  // A failed removal matters only with fewer than two programmes, when the old catalogue would
  // stay behind. Otherwise put replaces the file and reports its own failure.
  const bool oldRemoved = oldCatalogue.isEmpty() || QFile::remove(oldCatalogue);
  if (w.programmes.Programmes.count() >= 2) {
    put(temp + workspace::kProgrammeCatalogueFile, catalogue_bytes(w.programmes.Programmes, indexes));
  } else if (!oldRemoved) {
    unwritten << oldCatalogue;
  }
  // A programme that has no file yet is no error; only a failed copy is.
  const QString programme = platform::existing_file(folder + workspace::kProgrammeFileName);
  if (!programme.isEmpty() &&
      platform::copy_file_replacing(programme, temp + workspace::kProgrammeUsedFile) != platform::kFileOk) {
    unwritten << temp + workspace::kProgrammeUsedFile;
  }
  put(temp + workspace::kScreenUsedFile, screen_text(screen).toLatin1());
  if (unwritten.isEmpty()) return MarkupOutcome::kBuilt;
  // Without its markup no load goes out: the callers look for the file.
  const QString written = platform::existing_file(temp + workspace::kBankMarkupFile);
  if (!written.isEmpty()) QFile::remove(written);
  tell(owner, msg::kDiskFileReadWrite, kCrLf + kCrLf + unwritten.join(kCrLf), msg::kOperationCantDone);
  return MarkupOutcome::kNotWritten;
}

}  // namespace pipeline
