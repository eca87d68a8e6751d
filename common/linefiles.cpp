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

struct OpenFile {
  bool output = false;
  QString path;     // output: where CloseText puts the file
  QByteArray data;  // input: the file; output: the lines written so far
  int pos = 0;
};

std::map<int, OpenFile>& openFiles() {
  static std::map<int, OpenFile> files;
  return files;
}

OpenFile* fileOf(int fileNumber) {
  auto it = openFiles().find(fileNumber);
  return it == openFiles().end() ? nullptr : &it->second;
}

QString lowerEachUnit(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = c.toLower();
  return out;
}

const QByteArray kBom("\xEF\xBB\xBF", 3);

}  // namespace

int FreeFile() {
  int n = 1;
  while (openFiles().count(n) != 0) ++n;
  return n;
}

void OpenTextIn(const QString& path, int fileNumber, int mode) {
  if (fileOf(fileNumber) != nullptr) {
    SetErr(55);
    return;
  }
  const QString real = platform::resolveCase(platform::nativeSeparators(path));
  if (real.isEmpty() || !QFileInfo(real).isFile()) {
    SetErr(kErrFileMissing);
    return;
  }
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) {
    SetErr(file.error() == QFileDevice::PermissionsError ? kErrPermissionDenied : kErrPathFileAccess);
    return;
  }
  ClearErr();
  OpenFile& f = openFiles()[fileNumber];
  f.data = file.readAll();
  TextState& t = state().text;
  t.TextUtf8 = mode == kTextUtf8Bom || mode == kTextUtf8;
  t.TextBomPending = mode != kTextUtf8 && mode != kTextAnsi;
}

void OpenTextOut(const QString& path, int fileNumber, int mode) {
  if (fileOf(fileNumber) != nullptr) {
    SetErr(55);
    return;
  }
  OpenFile& f = openFiles()[fileNumber];
  f.output = true;
  f.path = platform::resolveForWrite(platform::nativeSeparators(path));
  TextState& t = state().text;
  t.TextUtf8 = mode != kTextAnsi;
  t.TextBomPending = mode != kTextUtf8 && mode != kTextAnsi;
  const QString folder = platform::parentFolder(f.path);
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) SetErr(kErrPathNotFound);
}

void CloseText(int fileNumber) {
  if (OpenFile* f = fileOf(fileNumber)) {
    if (f->output) {
      const int err = platform::writeFileReplacing(f->path, f->data);
      if (err != 0) SetErr(err);
    }
    openFiles().erase(fileNumber);
  }
  state().text.TextUtf8 = false;
  state().text.TextBomPending = false;
}

bool TextEOF(int fileNumber) {
  const OpenFile* f = fileOf(fileNumber);
  if (f == nullptr || f->output) {
    SetErr(kErrBadFileNumber);
    return true;
  }
  return f->pos >= f->data.size();
}

void ReadTextLine(int fileNumber) {
  TextState& t = state().text;
  OpenFile* f = fileOf(fileNumber);
  if (f == nullptr || f->output) {
    SetErr(kErrBadFileNumber);
    t.IniLine.clear();
    return;
  }
  const QByteArray& d = f->data;
  int end = d.indexOf('\r', f->pos);
  if (end < 0) end = d.size();
  QByteArray line = d.mid(f->pos, end - f->pos);
  f->pos = end;
  if (f->pos < d.size()) {
    ++f->pos;
    if (f->pos < d.size() && d[f->pos] == '\n') ++f->pos;
  }
  if (t.TextBomPending) {
    t.TextBomPending = false;
    if (line.startsWith(kBom)) {
      line.remove(0, 3);
      t.TextUtf8 = true;
    }
  }
  t.IniLine = t.TextUtf8 ? Utf8Decode(line) : platform::fromAnsi(line);
}

bool ReadIniLine(int fileNumber) {
  ReadTextLine(fileNumber);
  TextState& t = state().text;
  QString rest = t.IniLine;
  QString key;
  TakeToken(rest, key, QStringLiteral("="));
  t.IniKey = TrimBlanks(key);
  t.IniLine = TrimBlanks(rest);
  return !t.IniKey.isEmpty() && !t.IniKey.startsWith(QLatin1Char(';'));
}

void WriteTextLine(int fileNumber, const QString& text) {
  OpenFile* f = fileOf(fileNumber);
  if (f == nullptr || !f->output) {
    SetErr(kErrBadFileNumber);
    return;
  }
  TextState& t = state().text;
  const QString line = text + QStringLiteral("\r\n");
  if (t.TextUtf8) {
    if (t.TextBomPending) {
      t.TextBomPending = false;
      f->data += kBom;
    }
    f->data += Utf8Bytes(line);
  } else {
    f->data += AnsiBytes(line);
  }
}

QByteArray AnsiBytes(const QString& text) { return platform::toAnsi(text); }

QString AnsiText(const QByteArray& bytes) { return platform::fromAnsi(bytes); }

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

QString Utf8Decode(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  const int n = bytes.size();
  auto at = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
  for (int i = 0; i < n;) {
    const unsigned char b = at(i);
    if (b < 128) {
      out += QChar(b);
      ++i;
      continue;
    }
    if (b < 192) {
      out += QChar(0xFFFD);
      ++i;
      continue;
    }
    int len = 1;
    while (i + len < n && (at(i + len) & 0xC0) == 0x80) ++len;
    if (len == 2 && (b & 0xE0) == 0xC0) {
      out += QChar(static_cast<char16_t>((b % 32) * 64 + at(i + 1) % 64));
    } else if (len == 3 && (b & 0xF0) == 0xE0) {
      out += QChar(static_cast<char16_t>((b % 16) * 4096 + (at(i + 1) % 64) * 64 + at(i + 2) % 64));
    } else if (len == 4 && (b & 0xF8) == 0xF0) {
      const uint cp = (b % 8u) << 18 | (at(i + 1) % 64u) << 12 | (at(i + 2) % 64u) << 6 | at(i + 3) % 64u;
      if (cp > 0x10FFFF) {
        out += QChar(0xFFFD);
      } else if (cp >= 0x10000) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
      } else {
        out += QChar(static_cast<char16_t>(cp));
      }
    } else {
      out += QChar(0xFFFD);
    }
    i += len;
  }
  return out;
}

int CharCode(int16_t code) { return code < 0 ? code + 65536 : code; }

QByteArray ReadFileText(const QString& path) {
  const QString real = platform::resolveCase(platform::nativeSeparators(path));
  if (real.isEmpty() || !QFileInfo(real).isFile()) return QByteArray();
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) {
    SetErr(kErrPermissionDenied);
    return QByteArray();
  }
  return file.readAll();
}

void WriteFileText(const QString& path, const QByteArray& bytes) {
  const int err = platform::writeFileReplacing(platform::resolveForWrite(platform::nativeSeparators(path)), bytes);
  if (err != 0) SetErr(err);
}

void WriteFileText(const QString& path, const QString& text) { WriteFileText(path, AnsiBytes(text)); }

QString GetKeyValue(const QString& text, const QString& key) {
  // The start of the text counts as the start of a line.
  const QString whole = QStringLiteral("\r\n") + text;
  const QString lower = lowerEachUnit(whole);
  const QString k = lowerEachUnit(key);
  int pos = lower.indexOf(QStringLiteral("\r\n") + k + QStringLiteral(" ="));
  int skip = k.size() + 4;
  if (pos < 0) {
    pos = lower.indexOf(QStringLiteral("\r\n") + k + QStringLiteral("="));
    skip = k.size() + 3;
  }
  if (pos < 0) return QString();
  const int start = pos + skip;
  int end = whole.indexOf(QStringLiteral("\r\n"), start);
  if (end < 0) end = whole.size();
  return TrimBlanks(whole.mid(start, end - start));
}

}  // namespace common
