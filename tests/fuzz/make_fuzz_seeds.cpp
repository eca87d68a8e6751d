// make-fuzz-seeds DIR: writes a seed folder per fuzz target below DIR
// (DIR/event-file, DIR/package-catalogue, ...), made by our own writers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <iostream>
#include <string>
#include <vector>

#include "setup/schedule/event_file.h"
#include "setup/workspace/environment.h"
#include "tools/kx-image/kx_image.h"

namespace {

// Builds small sample inputs in memory and writes them below one root folder, a subfolder per
// target. main sets root from its first argument before any seed function runs, since put builds
// every path from it. Each seed function returns whether its files were written, and main turns
// that into the exit code.
QString root;

// Replaces an existing file and is true only if all bytes were taken. A folder that could not be
// made shows up as a failed open.
bool put(const QString& target, const QString& name, const QByteArray& bytes) {
  const QString folder = root + QLatin1Char('/') + target;
  QDir().mkpath(folder);
  QFile file(folder + QLatin1Char('/') + name);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// join puts breaks only between lines, so the last one is added separately.
QByteArray crlf(const QStringList& lines) {
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool event_seeds() {
  schedule::ScheduleEvent e =
      schedule::event_defaults(QStringLiteral("Morning"), QDateTime(QDate(2026, 3, 14), QTime(7, 30, 0)));
  // The dash is outside ASCII, so the seed holds a multi-byte UTF-8 character.
  e.Description = QString::fromUtf8(u8"News at half past – every day");
  e.Enabled = 1;
  e.TillMode = schedule::TillModeCode::kLoopUntil;
  e.Gaps = 15;
  for (const char* name : {"News\\Headline", "Sport\\Scores"}) {
    schedule::EventOverlay o;
    o.Name = QString::fromLatin1(name);
    e.Overlays.append(o);
  }
  workspace::Environment env;
  // The header line carries the time of writing; a fixed clock gives the same bytes on every run.
  env.now = [] { return QDateTime(QDate(2026, 3, 14), QTime(7, 30, 0)); };
  const QStringList lines = schedule::event_file_lines(env, e);
  // The three bytes in front are the UTF-8 byte order mark, which crlf does not write itself.
  return put(QStringLiteral("event-file"), QStringLiteral("utf8.KXeve"), QByteArray("\xEF\xBB\xBF") + crlf(lines)) &&
         put(QStringLiteral("event-file"), QStringLiteral("stub.KXeve"), QByteArray(schedule::kEventStubLine) + "\r\n");
}

bool catalogue_seeds() {
  const QStringList lines = {QStringLiteral("ZEB-Setup 3.237 exported data catalogue 2026/03/14 09:26:53"),
                             QString(),
                             QStringLiteral("Playlist=1,Weekdays"),
                             QStringLiteral("Event=1,Morning"),
                             QStringLiteral("Overlay=1,1,News\\Headline"),
                             QStringLiteral("Overlay=2,1,Sport\\Scores"),
                             QStringLiteral("Template=1,Lower third")};
  return put(QStringLiteral("package-catalogue"), QStringLiteral("ZEB-Setup_Exported.ini"), crlf(lines));
}

bool machine_type_seeds(const QString& shipped) {
  QFile file(shipped);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return put(QStringLiteral("machine-types"), QStringLiteral("KX-Machines-Setup.ini"), file.readAll());
}

bool bank_seeds() {
  // Covers a path with backslashes, one with slashes and capitals, and a bare name with 32767, the
  // highest number the index check allows.
  const QStringList index = {QStringLiteral("1 C:\\Labels\\News\\temp\\frame0001.png"),
                             QStringLiteral("2 /labels/News/temp/Frame0002.PNG"), QStringLiteral("32767 last.png")};
  kximage::Frame raw;
  raw.width = 3;
  raw.height = 2;
  // Must hold width x height entries, here 3 x 2 = 6.
  raw.pixels = {0xFF000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x00000000u, 0x12345678u, 0xFF00FF00u};
  kximage::Frame runs = raw;
  runs.rle = true;
  // Six equal pixels form one run, in contrast to the mixed colours of the raw frame.
  runs.pixels.assign(6, 0xFF102030u);
  const std::string image = kximage::encode({raw, runs});
  return put(QStringLiteral("temp-bank"), QStringLiteral("temp.bank"), crlf(index)) &&
         put(QStringLiteral("temp-bank"), QStringLiteral("temp.image"),
             QByteArray(image.data(), static_cast<int>(image.size())));
}

bool reply_seeds() {
  // Mixes CR LF, lone LF and lone CR as line ends.
  const QByteArray replies =
      "~01@MODEL KX-4\r\n~01@Y 1,150,1\r\n~01@Y 1,154,2\r\n~01@Y 0,150,0\r\n~01@NET-DHCP 1\n"
      "~01@MON_TYPE 0,HDMI\r~01@Y 1,202,3,1\r\n~01@ERR 002\r\n";
  // The first byte sets the piece size: 7 gives pieces of 1 + 7 = 8 bytes, so the first cut falls
  // inside "MODEL".
  return put(QStringLiteral("device-replies"), QStringLiteral("replies"), QByteArray(1, '\x07') + replies);
}

bool control_seeds() {
  // The overlay and machine names match those the control target sets up, so these requests reach
  // existing objects. C++ escapes are undone first: "h\\22i" is sent with one backslash.
  const QByteArray requests =
      "#\r\nZEB-APP-STATE?\r\nZEB-OVERLAY \"Sport\\\\Scores\"\r\nZEB-OVERLAY News\r\n"
      "ZEB-SETTEXT 1,\"h\\22i \xC3\xBC\"\r\nZEB-SETLIST 2,3\r\nZEB-BIND A01 C01\r\nZEB-BIND?\r\n"
      "ZEB-PROGRAM-DETAILS? 2\r\nZEB-PROGRAM 1\r\nZEB-LOAD-PLAY\r\nZEB-MACHINE-STATE?\r\nHELP\r\n";
  return put(QStringLiteral("control-requests"), QStringLiteral("requests"), requests);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-fuzz-seeds DIR MACHINE-CATALOGUE\n";
    return 2;
  }
  root = QString::fromLocal8Bit(argv[1]);
  // Stops at the first failure; folders written before it stay. A failed write exits with 1, wrong
  // arguments with 2.
  const bool ok = event_seeds() && catalogue_seeds() && machine_type_seeds(QString::fromLocal8Bit(argv[2])) &&
                  bank_seeds() && reply_seeds() && control_seeds();
  if (!ok) std::cerr << "make-fuzz-seeds: cannot write the seeds\n";
  return ok ? 0 : 1;
}
