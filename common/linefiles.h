#pragma once
// Line files: one text line per entry, CR LF after every line, most lines
// key = value. Encodings: UTF-8 with or without byte-order mark, or ANSI
// (Windows-1252).
//
// A LineFile is one open file with its own encoding flags, error state and
// results (IniKey, IniLine): any number can be open at once, and a handler
// that runs while one is open (a wait that lets the event loop run) cannot
// disturb it. The numbered routines (OpenTextIn, ReadIniLine, ...) work on a
// set of LineFiles that the caller keeps (NumberedLineFiles), with the set's
// own error state; their results are the set's IniKey/IniLine.
//
// Byte strings are QByteArray.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace common {

// TextEncoding modes.
enum TextEncodingMode : int {
  kTextDetect = 0,  // read ANSI unless a byte-order mark starts the file; write as 1
  kTextUtf8Bom = 1,
  kTextUtf8 = 2,
  kTextAnsi = 3,
};

// One line file, open for reading or for writing.
class LineFile {
 public:
  // Errors go to the file's own error state.
  LineFile();
  // Errors go to `errorState` (which must outlive the file).
  explicit LineFile(int* errorState);
  // A file still open for writing is dropped: the old file stays as it was.
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens an existing file for reading. A path that names no file sets the
  // error state to -1 and opens nothing; otherwise the error state is
  // cleared. A file that is open already stays open (error 55).
  void open_in(const QString& path, int mode);
  // Opens a file for writing. The lines go to a new file that replaces the
  // old one at close(), so a failed save leaves the previous file as it was;
  // a failure is left in the error state and is otherwise passed over.
  void open_out(const QString& path, int mode);
  // Closes the file (an output file is put in place now) and clears the flags.
  void close();
  bool is_open() const { return open_; }

  // True at the end of the file; a file not open for reading sets error 52
  // and is at its end.
  bool at_end();
  // The next line, decoded, into IniLine (empty past the end). A line ends at
  // CR LF or a lone CR; a lone LF is part of the line.
  void read_line();
  // Reads a line and splits it at the first "=" into IniKey and IniLine, both
  // trimmed of blanks. True unless the key is empty or begins with ";".
  bool read_ini_line();
  // Writes the text and CR LF in the file's encoding.
  void writeLine(const QString& text);

  int error_number() const { return *err_; }
  void clear_error() { *err_ = 0; }
  // True while no error is pending.
  bool ok() const { return *err_ == 0; }

  QString IniKey;   // key of the last read_ini_line, trimmed, case as written
  QString IniLine;  // the last line read, or the value part after read_ini_line
  bool TextUtf8 = false;
  bool TextBomPending = false;

 private:
  int ownErr_ = 0;
  int* err_;
  bool open_ = false;
  bool output_ = false;
  QString path_;     // output: where close() puts the file
  QByteArray data_;  // input: the file; output: the lines written so far
  int pos_ = 0;
};

// Files opened by number, and what the last numbered routine left: the
// results of the line it read and the flags of the file it touched. Every
// file of the set reports into the set's own error state.
class NumberedLineFiles {
 public:
  NumberedLineFiles() = default;
  NumberedLineFiles(const NumberedLineFiles&) = delete;
  NumberedLineFiles& operator=(const NumberedLineFiles&) = delete;

  // A file number that no open file uses.
  int free_file() const;

  // The LineFile routines on the file of the number (see LineFile). A number
  // that is open already is not opened again (error 55); a number that is
  // not open gives error 52.
  void OpenTextIn(const QString& path, int fileNumber, int mode);
  void OpenTextOut(const QString& path, int fileNumber, int mode);
  // Also clears the flags.
  void CloseText(int fileNumber);
  bool text_eof(int fileNumber);
  // The line goes to IniLine.
  void ReadTextLine(int fileNumber);
  // The parts go to IniKey and IniLine.
  bool ReadIniLine(int fileNumber);
  void WriteTextLine(int fileNumber, const QString& text);

  int error_number() const { return err_; }
  void clear_error() { err_ = 0; }

  QString IniKey;
  QString IniLine;
  bool TextUtf8 = false;
  bool TextBomPending = false;

 private:
  LineFile* numbered(int fileNumber) const;
  LineFile* open_number(int fileNumber);
  void note_flags(const LineFile& f);

  int err_ = 0;
  std::map<int, std::unique_ptr<LineFile>> files_;
};

// The ANSI code of every character ('?' where the code page lacks it).
QByteArray AnsiBytes(const QString& text);
// The text of ANSI bytes.
QString ansi_text(const QByteArray& bytes);

// UTF-8 of the text. A surrogate pair is one four-byte character; a lone
// surrogate is written as its three-byte form.
QByteArray Utf8Encode(const QString& text);
QByteArray Utf8Bytes(const QString& text);

// Text of UTF-8 bytes: the one decoder of outside bytes. A lead byte and the
// continuation bytes right behind it form one sequence; a sequence of the
// wrong length, a stray continuation byte, an overlong form ("\xC0\xAF" for
// "/"), a character above U+10FFFF and a lone encoded surrogate each give one
// U+FFFD, so no text reaches a name check in a disguise. A high and a low
// surrogate encoded one after the other (as older files hold characters
// beyond U+FFFF) give that character. `valid` (when given) tells whether
// every sequence was sound.
QString Utf8Decode(const QByteArray& bytes, bool* valid = nullptr);

// A 16-bit character code as 0 to 65535.
int CharCode(int16_t code);

// The whole file; empty when the path names no file or it cannot be read.
QByteArray ReadFileText(const QString& path);

// The bytes before the first NUL (all of them when there is none). A text
// file ends there: a torn write leaves zeros behind the last good line.
QByteArray text_before_nul(const QByteArray& bytes);
// The text before its first NUL: a value ends there, as every file and wire
// form of it does.
QString text_before_nul(const QString& text);

// Creates or replaces the file with exactly these bytes (no line end added);
// the old file is replaced only by a complete new one. 0 when written, else
// the run-time error number.
[[nodiscard]] int WriteFileText(const QString& path, const QByteArray& bytes);
// The same with the text's ANSI bytes.
[[nodiscard]] int WriteFileText(const QString& path, const QString& text);

// The value of the first line of the text that is the key, at most one blank
// and "=" (key without regard to case), up to the line's end and trimmed of
// blanks; empty when there is none.
QString GetKeyValue(const QString& text, const QString& key);

}  // namespace common
