#pragma once
// Line files: one text line per entry, CR LF after every line, most lines
// key = value. Encodings: UTF-8 with or without byte-order mark, or ANSI
// (Windows-1252). The encoding flags and the results (IniKey, IniLine) are
// program-wide (state().text), so only one line file is open at a time.
//
// Byte strings are QByteArray.

#include <QByteArray>
#include <QString>

namespace common {

// TextEncoding modes.
enum TextEncodingMode : int {
  kTextDetect = 0,   // read ANSI unless a byte-order mark starts the file; write as 1
  kTextUtf8Bom = 1,
  kTextUtf8 = 2,
  kTextAnsi = 3,
};

// A file number that no open file uses.
int FreeFile();

// Opens an existing file for reading. A path that names no file sets the
// error state to -1 and opens nothing; otherwise the error state is cleared.
void OpenTextIn(const QString& path, int fileNumber, int mode);

// Opens a file for writing. The lines go to a new file that replaces the old
// one at CloseText, so a failed save leaves the previous file as it was; a
// failure is left in the error state and is otherwise passed over.
void OpenTextOut(const QString& path, int fileNumber, int mode);

// Closes the file (an output file is put in place now) and clears the flags.
void CloseText(int fileNumber);

// True at the end of the file; an unopened number sets error 52 and is at
// its end.
bool TextEOF(int fileNumber);

// The next line, decoded, into IniLine (empty past the end). A line ends at
// CR LF or a lone CR; a lone LF is part of the line.
void ReadTextLine(int fileNumber);

// Reads a line and splits it at the first "=" into IniKey and IniLine, both
// trimmed of blanks. True unless the key is empty or begins with ";".
bool ReadIniLine(int fileNumber);

// Writes the text and CR LF in the file's encoding.
void WriteTextLine(int fileNumber, const QString& text);

// The ANSI code of every character ('?' where the code page lacks it).
QByteArray AnsiBytes(const QString& text);
// The text of ANSI bytes.
QString AnsiText(const QByteArray& bytes);

// UTF-8 of the text. A surrogate pair is one four-byte character; a lone
// surrogate is written as its three-byte form.
QByteArray Utf8Encode(const QString& text);
QByteArray Utf8Bytes(const QString& text);

// Text of UTF-8 bytes. A lead byte and the continuation bytes right behind it
// form one sequence; a sequence of the wrong length, a stray continuation
// byte or a character above U+10FFFF gives one U+FFFD. Overlong forms and
// encoded surrogates decode to the code unit their bits give.
QString Utf8Decode(const QByteArray& bytes);

// A 16-bit character code as 0 to 65535.
int CharCode(int16_t code);

// The whole file; empty when the path names no file.
QByteArray ReadFileText(const QString& path);

// Creates or replaces the file with exactly these bytes (no line end added);
// the old file is replaced only by a complete new one. Failures are left in
// the error state.
void WriteFileText(const QString& path, const QByteArray& bytes);
// The same with the text's ANSI bytes.
void WriteFileText(const QString& path, const QString& text);

// The value of the first line of the text that is the key, at most one blank
// and "=" (key without regard to case), up to the line's end and trimmed of
// blanks; empty when there is none.
QString GetKeyValue(const QString& text, const QString& key);

}  // namespace common
