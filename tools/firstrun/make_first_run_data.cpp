// make-first-run-data DIR: writes the installation's first-run data below DIR
// (the program folder's "_DATA"), laid out as a workspace root:
//   _Templates_/Example/example.psd, programme.ini, fields.ini (the list
//     field BADGE and the text field TITLE), readme.txt, sample.gif (the
//     preview the add-overlay dialog and the overlay panel show)
//   001/LABELS/Example/tv_descr.ini, programme.ini, fields.ini
//   001/PLAYLISTS/Example/Example.KXeve     (the example event: the
//     example overlay once a day at 18:00, not enabled)
// The header lines carry a fixed time so that every build writes the same bytes.

#include <Magick++.h>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <iostream>
#include <string>

#include "common/descriptor_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tools/installdata/gif_writer.h"
#include "tools/installdata/offscreen_app.h"
#include "tools/psdwriter/example_template.h"
#include "tools/psdwriter/psd_writer.h"
#include "tools/toolargs/tool_options.h"

namespace {

const char* const kBom = "\xEF\xBB\xBF";

QString header(const QString& purpose) {
  return ";Tolsey ZEB Setup v3.0.237 " + purpose + "  - created automatically at 2017-03-05 07:04:09";
}

QByteArray lines(const QStringList& text, bool bom) {
  QByteArray out = bom ? QByteArray(kBom) : QByteArray();
  for (const QString& line : text) out += line.toUtf8() + "\r\n";
  return out;
}

QByteArray programme_ini() {
  return lines({header("playback programme(s)"), "", ";---------------------------------", "Program=Example",
                "ProgramID=1", "ProgramRepeat=0", "", "File=example.times", "Delay=5000", "Transparency=0",
                "MoveFromPrevious=0", "MoveFromPreviousDur=0", "NoAnimationMove=0", "Repeat=1", "NoAnimation=0",
                "X=640", "Y=900"},
               true);
}

QByteArray fields_ini() {
  return lines({header("fields configuration"), "", "Screen = 1920 1080 60", "", "OverlayComment = Example lower third",
                "", "List = BADGE", "Comment = Badge", "Selected = 1", "Text = new", "TextComment = Show the badge",
                "Text = none", "TextComment = No badge", "", "Field = TITLE", "Comment = Title line", "Selected = 1",
                "Text = Evening news", "Text = Morning"},
               true);
}

QByteArray tv_descr_ini() {
  return common::DescriptorWriter(common::kGeneratedDescriptorHeader)
      .add(common::kTemplateKey, "Example")
      .add("BADGE", "new")
      .add("TITLE", "Evening news")
      .text()
      .bytes();
}

// The example playlist's event, as the event editor saves it: the example
// overlay once a day at 18:00 on every weekday, from the day of the header
// on. It is not enabled, so that no scheduled run loads the example into a
// machine before the operator ticks it.
QByteArray example_event() {
  QStringList text{header("event"),
                   "",
                   "description = The example overlay at 18:00 every day (tick Enable scheduling to run it)",
                   "enabled = 0",
                   "from_enabled = 1",
                   "from_date = 2017-03-05",
                   "from_date_enabled = 0",
                   "from_time = 18:00:00",
                   "till_date = 2017-03-05",
                   "till_date_enabled = 0",
                   "till_mode = 0",
                   "till_time = 18:00:00"};
  for (int day = 1; day <= 7; ++day) text << QString("do_weekday = %1,-1").arg(day);
  text << "gaps = 1"
       << "overlay = Example";
  return lines(text, true);
}

// The template's description, shown when the template is picked for a new
// overlay.
QByteArray readme_txt() {
  return lines({"Example lower third: a bar slides in over three frames with the title line",
                "(field TITLE) and a badge that shows while the field BADGE is \"new\"."},
               true);
}

// The example's last frame as the preview shows it, 400 pixels wide: the
// blue band, the bar slid in, the badge and the title line in the bar's
// colour (the layers of the example template, scaled by 1.25).
QImage sample_picture() {
  QImage image(400, 150, QImage::Format_RGB32);
  image.fill(QColor(24, 24, 28));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(1.25, 1.25);
  p.fillRect(QRectF(0, 60, 320, 60), QColor(20, 40, 120));
  p.fillRect(QRectF(10, 70, 120, 40), QColor(230, 180, 30));
  p.fillRect(QRectF(280, 10, 30, 30), QColor(200, 30, 30));
  p.setPen(QColor(230, 180, 30));
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 20, QFont::Bold));
  p.drawText(QRectF(10, 18, 260, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Evening news"));
  p.end();
  return image;
}

bool put(const QString& path, const QByteArray& bytes) {
  return platform::make_folders(platform::parent_folder(path)) && platform::write_file_replacing(path, bytes) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-first-run-data DIR\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 1) return toolargs::refuse_arguments(kUsage);
  const auto app = installdata::start_offscreen_application(argc, argv);
  Magick::InitializeMagick(argv[0]);
  const QString root = platform::with_trailing_separator(QDir(QString::fromLocal8Bit(argv[lead.first])).absolutePath());
  const QString templ = root + "_Templates_/Example/";
  const QString overlay = root + "001/LABELS/Example/";
  const QString playlist = root + "001/PLAYLISTS/Example/";
  const psdwriter::Bytes psd = psdwriter::write_psd(psdwriter::example_lower_third());
  const QByteArray psdBytes(reinterpret_cast<const char*>(psd.data()), static_cast<int>(psd.size()));
  const bool ok = put(templ + "example.psd", psdBytes) && put(templ + "programme.ini", programme_ini()) &&
                  put(templ + "fields.ini", fields_ini()) && put(templ + "readme.txt", readme_txt()) &&
                  installdata::write_gif(sample_picture(), templ + "sample.gif", "make-first-run-data") &&
                  put(overlay + common::kDescriptorFile, tv_descr_ini()) &&
                  put(overlay + "programme.ini", programme_ini()) && put(overlay + "fields.ini", fields_ini()) &&
                  put(playlist + "Example.KXeve", example_event());
  if (!ok) {
    std::cerr << "make-first-run-data: cannot write the first-run data below " << root.toStdString() << '\n';
    return 1;
  }
  return 0;
}
