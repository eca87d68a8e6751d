/*
 * Reads and writes text files line by line through memory, in ANSI or UTF-8. A LineFile loads the
 * whole file when opened for input; for output it collects the lines and puts them on disk at
 * close. NumberedLineFiles keeps such files under numbers, has them share one error number, and
 * copies the line, key and flags of the file last used to itself. The remaining functions convert
 * between text and bytes, handle whole files and look up "key=value" lines.
 */
#include "common/linefiles.h"

#include <QFile>
#include <QFileInfo>

#include <map>

#include "common/state.h"
#include "common/strings.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace common {

namespace {

// Lowering unit by unit keeps the length, so a position found in the lowered copy is also right in
// the original. Lowering the whole string at once may change its length.
QString lower_each_unit(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = c.toLower();
  return out;
}

const QByteArray kBom("\xEF\xBB\xBF", 3);

}  // namespace

// ---- one line file ---------------------------------------------------------

LineFile::LineFile() : err_(&ownErr_) {}

// The file keeps the pointer and writes errors through it until it is destroyed, so the caller's
// number must live at least as long.
LineFile::LineFile(int* errorState) : err_(errorState != nullptr ? errorState : &ownErr_) {}

LineFile::~LineFile() = default;

// A failed open leaves the file closed with the reason in the error number; a successful one
// resets that number.
void LineFile::open_in(const QString& path, int mode) {
  if (open_) {
    *err_ = kErrFileAlreadyOpen;
    return;
  }
  const QString real = platform::resolve_case(platform::native_separators(path));
  if (real.isEmpty() || !QFileInfo(real).isFile()) {
    *err_ = kErrFileMissing;
    return;
  }
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) {
    *err_ = file.error() == QFileDevice::PermissionsError ? kErrPermissionDenied : kErrPathFileAccess;
    return;
  }
  *err_ = kNoError;
  open_ = true;
  output_ = false;
  // Everything is read here and the handle closes on return, so later changes on disk are not
  // seen.
  data_ = file.readAll();
  pos_ = 0;
  TextUtf8 = mode == kTextUtf8Bom || mode == kTextUtf8;
  // In a mode that is neither plain UTF-8 nor ANSI the first line is checked for a byte order
  // mark. With kTextUtf8 no mark is looked for, and one that is there stays in the text.
  TextBomPending = mode != kTextUtf8 && mode != kTextAnsi;
}

// Nothing is written yet. A missing folder is reported at once, but the file still counts as open
// and has to be closed.
void LineFile::open_out(const QString& path, int mode) {
  if (open_) {
    *err_ = kErrFileAlreadyOpen;
    return;
  }
  open_ = true;
  output_ = true;
  path_ = platform::resolve_for_write(platform::native_separators(path));
  data_.clear();
  TextUtf8 = mode != kTextAnsi;
  TextBomPending = mode != kTextUtf8 && mode != kTextAnsi;
  const QString folder = platform::parent_folder(path_);
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) *err_ = kErrPathNotFound;
}

// This is the one place where output reaches the disk; the destructor does not write, so a file
// dropped without close() loses its lines. A file closed without any line is written empty,
// without a byte order mark.
void LineFile::close() {
  if (open_ && output_) {
    const int err = platform::write_file_replacing(path_, data_);
    if (err != 0) *err_ = err;
  }
  open_ = false;
  output_ = false;
  data_.clear();
  pos_ = 0;
  TextUtf8 = false;
  TextBomPending = false;
}

bool LineFile::at_end() {
  if (!open_ || output_) {
    *err_ = kErrBadFileNumber;
    // Answering true ends a loop that reads until the end, even when the file was never opened.
    return true;
  }
  return pos_ >= data_.size();
}

// A line ends at CR or CR LF; a lone LF stays inside the line. For "A=1\r\nB=2" the first call
// stops at 3 and moves on to 5, the second stops at 8, the end. A closing CR LF therefore yields
// no extra empty line. Reading on past the end gives empty lines without an error.
void LineFile::read_line() {
  if (!open_ || output_) {
    *err_ = kErrBadFileNumber;
    IniLine.clear();
    return;
  }
  const QByteArray& d = data_;
  int end = d.indexOf('\r', pos_);
  if (end < 0) end = d.size();
  QByteArray line = d.mid(pos_, end - pos_);
  pos_ = end;
  if (pos_ < d.size()) {
    ++pos_;
    if (pos_ < d.size() && d[pos_] == '\n') ++pos_;
  }
  if (TextBomPending) {
    // Cleared whether or not a mark is found, so only the first line is checked. A mark found
    // switches this and the following lines to UTF-8.
    TextBomPending = false;
    if (line.startsWith(kBom)) {
      line.remove(0, 3);
      TextUtf8 = true;
    }
  }
  IniLine = TextUtf8 ? Utf8Decode(line) : platform::from_ansi(line);
}

// False means a line to skip, one with no key or a comment, and not the end of the file; loops
// must ask at_end(). IniKey and IniLine are overwritten either way.
bool LineFile::read_ini_line() {
  read_line();
  QString rest = IniLine;
  QString key;
  TakeToken(rest, key, QStringLiteral("="));
  IniKey = trim_blanks(key);
  IniLine = trim_blanks(rest);
  return !IniKey.isEmpty() && !IniKey.startsWith(QLatin1Char(';'));
}

void LineFile::writeLine(const QString& text) {
  if (!open_ || !output_) {
    *err_ = kErrBadFileNumber;
    return;
  }
  const QString line = text + QStringLiteral("\r\n");
  if (TextUtf8) {
    // The mark goes in front of the first line only, and not at all in ANSI mode.
    if (TextBomPending) {
      TextBomPending = false;
      data_ += kBom;
    }
    data_ += Utf8Bytes(line);
  } else {
    data_ += AnsiBytes(line);
  }
}

// ---- the numbered routines ---------------------------------------------------

LineFile* NumberedLineFiles::numbered(int fileNumber) const {
  auto it = files_.find(fileNumber);
  return it == files_.end() ? nullptr : it->second.get();
}

// Takes the flags of the file a numbered routine touched.
void NumberedLineFiles::note_flags(const LineFile& f) {
  // Copied one way: each LineFile goes by its own flags, so using two files in turn changes these
  // copies but not how either file is read.
  TextUtf8 = f.TextUtf8;
  TextBomPending = f.TextBomPending;
}

// A new numbered file; nullptr (error 55) when the number is open.
LineFile* NumberedLineFiles::open_number(int fileNumber) {
  if (numbered(fileNumber) != nullptr) {
    err_ = kErrFileAlreadyOpen;
    return nullptr;
  }
  auto& slot = files_[fileNumber];
  // Each numbered file reports into this object's err_, so a failure in any of them shows in the
  // same place.
  slot = std::make_unique<LineFile>(&err_);
  return slot.get();
}

// The lowest number not in use, from 1: with 1 and 3 open it is 2. It is not reserved, so a second
// call before the open gives the same number.
int NumberedLineFiles::free_file() const {
  int n = 1;
  while (numbered(n) != nullptr) ++n;
  return n;
}

void NumberedLineFiles::OpenTextIn(const QString& path, int fileNumber, int mode) {
  LineFile* f = open_number(fileNumber);
  if (f == nullptr) return;
  f->open_in(path, mode);
  if (!f->is_open()) {
    // Gives the number back, so a failed open needs no CloseText and the number can be used again.
    files_.erase(fileNumber);
    return;
  }
  note_flags(*f);
}

void NumberedLineFiles::OpenTextOut(const QString& path, int fileNumber, int mode) {
  LineFile* f = open_number(fileNumber);
  if (f == nullptr) return;
  // Unlike OpenTextIn, the number stays taken even when the folder is missing; CloseText has to
  // release it.
  f->open_out(path, mode);
  note_flags(*f);
}

void NumberedLineFiles::CloseText(int fileNumber) {
  if (LineFile* f = numbered(fileNumber)) {
    // close() must come before the erase, because destroying the file would drop its unwritten
    // lines. A number that is not open is passed over without an error.
    f->close();
    files_.erase(fileNumber);
  }
  TextUtf8 = false;
  TextBomPending = false;
}

bool NumberedLineFiles::text_eof(int fileNumber) {
  LineFile* f = numbered(fileNumber);
  if (f == nullptr) {
    err_ = kErrBadFileNumber;
    return true;
  }
  return f->at_end();
}

void NumberedLineFiles::ReadTextLine(int fileNumber) {
  LineFile* f = numbered(fileNumber);
  if (f == nullptr) {
    err_ = kErrBadFileNumber;
    IniLine.clear();
    return;
  }
  f->read_line();
  IniLine = f->IniLine;
  note_flags(*f);
}

bool NumberedLineFiles::ReadIniLine(int fileNumber) {
  LineFile* f = numbered(fileNumber);
  if (f == nullptr) {
    err_ = kErrBadFileNumber;
    IniKey.clear();
    IniLine.clear();
    return false;
  }
  const bool usable = f->read_ini_line();
  IniKey = f->IniKey;
  IniLine = f->IniLine;
  note_flags(*f);
  return usable;
}

void NumberedLineFiles::WriteTextLine(int fileNumber, const QString& text) {
  LineFile* f = numbered(fileNumber);
  if (f == nullptr) {
    err_ = kErrBadFileNumber;
    return;
  }
  f->writeLine(text);
  note_flags(*f);
}

QByteArray AnsiBytes(const QString& text) { return platform::to_ansi(text); }

QString ansi_text(const QByteArray& bytes) { return platform::from_ansi(bytes); }

// A surrogate pair becomes one sequence of four bytes: D83D DE00 is U+1F600, written F0 9F 98 80.
// A surrogate without its partner falls to the last branch and is written as three bytes, which
// Utf8Decode turns into a replacement character.
QByteArray Utf8Encode(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  const int n = text.size();
  for (int i = 0; i < n; ++i) {
    const uint code = static_cast<uint>(CharCode(static_cast<int16_t>(text[i].unicode())));
    if (QChar::isHighSurrogate(code) && i + 1 < n && text[i + 1].isLowSurrogate()) {
      const uint cp = QChar::surrogateToUcs4(static_cast<char16_t>(code), text[i + 1].unicode());
      ++i;
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (code < 128) {
      out += static_cast<char>(code);
    } else if (code < 2048) {
      out += static_cast<char>(192 + code / 64);
      out += static_cast<char>(128 + code % 64);
    } else {
      out += static_cast<char>(224 + code / 4096);
      out += static_cast<char>(128 + (code / 64) % 64);
      out += static_cast<char>(128 + code % 64);
    }
  }
  return out;
}

QByteArray Utf8Bytes(const QString& text) { return Utf8Encode(text); }

namespace {

// The code point a lead byte of `len` bytes and its continuations give.
uint utf8_value(const QByteArray& bytes, int i, int len) {
  const auto at = [&](int k) { return static_cast<uint>(static_cast<unsigned char>(bytes[k])); };
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. The
  // caller must have checked that all `len` bytes are there.
  uint cp = at(i) & (0x7Fu >> len);
  for (int k = 1; k < len; ++k) cp = cp << 6 | (at(i + k) & 0x3Fu);
  return cp;
}

// The length a lead byte announces (2 to 4); 0 for a byte that leads nothing.
int utf8_lead_length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;  // 0xC0 and 0xC1 only ever lead overlong forms
  if (b >= 0xE0 && b <= 0xEF) return 3;
  // 0xF4 can still lead to values above U+10FFFF, so the decoder checks the result as well.
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// The smallest code point each length may carry: anything below is an
// overlong form of a shorter sequence.
uint utf8_least(int len) { return len == 2 ? 0x80u : len == 3 ? 0x800u : 0x10000u; }

}  // namespace

// Each malformed sequence gives one replacement character and makes `valid` false; decoding goes
// on behind it. A replacement character properly encoded in the input does not count as an error.
// `valid` may be null.
QString Utf8Decode(const QByteArray& bytes, bool* valid) {
  QString out;
  out.reserve(bytes.size());
  bool good = true;
  const int n = bytes.size();
  const auto at = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
  const auto bad = [&] {
    out += QChar(QChar::ReplacementCharacter);
    good = false;
  };
  for (int i = 0; i < n;) {
    const unsigned char b = at(i);
    if (b < 0x80) {
      out += QChar(b);
      ++i;
      continue;
    }
    // A lead byte and every continuation byte right behind it form one
    // sequence, right or wrong.
    int len = 1;
    while (i + len < n && (at(i + len) & 0xC0) == 0x80) ++len;
    // The run must be exactly as long as its lead byte announces: C3 A9 is one character, C3 A9 A9
    // is one error as a whole. The value is computed only when the lengths agree, which keeps the
    // reads inside the bytes.
    const int wanted = utf8_lead_length(b);
    const uint cp = wanted == len ? utf8_value(bytes, i, len) : 0;
    if (wanted != len || cp < utf8_least(len) || cp > 0x10FFFF) {
      bad();
    } else if (QChar::isHighSurrogate(cp) && i + 6 <= n && len == 3 && at(i + 3) == 0xED &&
               (at(i + 4) & 0xF0) == 0xB0 && (at(i + 5) & 0xC0) == 0x80 && (i + 6 == n || (at(i + 6) & 0xC0) != 0x80)) {
      // A pair of surrogates, each written as three bytes, as older files
      // hold characters beyond U+FFFF: one character.
      out += QChar(static_cast<char16_t>(cp));
      out += QChar(static_cast<char16_t>(utf8_value(bytes, i + 3, 3)));
      // Steps over both halves: ED A0 BD ED B8 80 gives D83D DE00 and the loop goes on six bytes
      // further.
      len = 6;
    } else if (QChar::isSurrogate(cp)) {
      bad();
    } else if (cp >= 0x10000) {
      out += QChar(QChar::highSurrogate(cp));
      out += QChar(QChar::lowSurrogate(cp));
    } else {
      out += QChar(static_cast<char16_t>(cp));
    }
    i += len;
  }
  if (valid != nullptr) *valid = good;
  return out;
}

// Undoes the sign of a 16-bit code: -3 becomes 65533, while codes from 0 to 32767 stay as they
// are.
int CharCode(int16_t code) { return code < 0 ? code + 65536 : code; }

// A missing file, one that cannot be opened and an empty one all give empty bytes, so the result
// does not tell them apart.
QByteArray ReadFileText(const QString& path) {
  const QString real = platform::resolve_case(platform::native_separators(path));
  if (real.isEmpty() || !QFileInfo(real).isFile()) return QByteArray();
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

QByteArray text_before_nul(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}

QString text_before_nul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

int WriteFileText(const QString& path, const QByteArray& bytes) {
  return platform::write_file_replacing(platform::resolve_for_write(platform::native_separators(path)), bytes);
}

// Text goes out as ANSI; for UTF-8, pass the result of Utf8Bytes to the other overload.
int WriteFileText(const QString& path, const QString& text) { return WriteFileText(path, AnsiBytes(text)); }

QString GetKeyValue(const QString& text, const QString& key) {
  // The start of the text counts as the start of a line.
  const QString whole = QStringLiteral("\r\n") + text;
  const QString lower = lower_each_unit(whole);
  const QString k = lower_each_unit(key);
  // The form "key =" is searched through the whole text before "key=", so in "a=1\r\na =2" the key
  // "a" gives "2". Within one form the first line wins.
  int pos = lower.indexOf(QStringLiteral("\r\n") + k + QStringLiteral(" ="));
  // Counts CR LF, the key and " =": for "Port = 5000" and "port" that is 8, and the rest, " 5000",
  // is trimmed to "5000".
  int skip = k.size() + 4;
  if (pos < 0) {
    pos = lower.indexOf(QStringLiteral("\r\n") + k + QStringLiteral("="));
    skip = k.size() + 3;
  }
  if (pos < 0) return QString();
  const int start = pos + skip;
  int end = whole.indexOf(QStringLiteral("\r\n"), start);
  if (end < 0) end = whole.size();
  return trim_blanks(whole.mid(start, end - start));
}

}  // namespace common
