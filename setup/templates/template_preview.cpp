/*
 * Gathers what the wizard shows about a template: its sample picture fitted into an area, a line
 * or two on its screen format and fields, and its readme text. template_preview puts these
 * together from the other functions; a missing sample or readme just leaves its part empty. The
 * sample is handed on as a path with a rectangle, whereas read_picture and brand_logo return
 * decoded images. Nothing here changes the workspace.
 */
#include "setup/templates/template_preview.h"
#include "setup/workspace/first_run.h"

#include <QImageReader>

#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

// A language code is used in a file name only when it is letters alone.
bool plain_code(const QString& code) {
  if (code.isEmpty()) return false;
  for (const QChar c : code) {
    // ASCII letters only, so the code cannot bring a dot or a separator into the file name and
    // lead out of the template folder.
    if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
      return false;
  }
  return true;
}

}  // namespace

QRect fit_picture(const QSize& picture, const QRect& area, FitAlign align) {
  const double w = picture.width();
  const double h = picture.height();
  // Without a usable size there is no ratio to keep, so the area is returned as it is.
  if (w <= 0 || h <= 0 || area.width() <= 0 || area.height() <= 0) return area;
  const double areaWidth = area.width();
  const double areaHeight = area.height();
  // A picture narrower than the area takes its full height: 400 x 300 in 320 x 180 becomes 240 x
  // 180 with 40 free on the left. It is centred sideways whatever `align` says.
  if (w / h <= areaWidth / areaHeight) {
    const int width = common::round_long(areaHeight * w / h);
    const int left = common::round_long(area.left() + areaWidth / 2 - width / 2.0);
    return QRect(left, area.top(), width, area.height());
  }
  // A wider picture takes the full width: 400 x 100 in 320 x 180 becomes 320 x 80, placed 50 below
  // the top when centred, else at the top.
  const int height = common::round_long(areaWidth * h / w);
  const int top =
      align == FitAlign::kCentred ? common::round_long(area.top() + areaHeight / 2 - height / 2.0) : area.top();
  return QRect(area.left(), top, area.width(), height);
}

QImage read_picture(const QString& path) {
  const QString existing = path.isEmpty() ? QString() : platform::existing_file(path);
  if (existing.isEmpty()) return QImage();
  QImageReader reader(existing);
  // The format is judged by the content, so a picture with the wrong extension can still be read.
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

QImage brand_logo(const workspace::Workspace& w, int maxHeight) {
  const QImage logo = read_picture(workspace::first_run_logo_path(w));
  // The logo is only ever made smaller; a null image is passed on unscaled.
  if (logo.isNull() || logo.height() <= maxHeight) return logo;
  return logo.scaledToHeight(maxHeight, Qt::SmoothTransformation);
}

QString template_properties_text(const workspace::Workspace& w) {
  const workspace::StartupSettings& s = w.startup;
  QString text = workspace::MSG(w.messages, workspace::msg::kOptimalScreen) +
                 QStringLiteral(" %1 x %2 /%3").arg(s.ScreenWidth).arg(s.ScreenHeight).arg(s.ScreenFps);
  const int fields = w.fields.OverlayFields.upper_bound();
  // The second line appears only when there is at least one field; its "$" takes the number.
  if (fields >= 1) {
    QString line = workspace::MSG(w.messages, workspace::msg::kUsereditableTextsSettings);
    line.replace(QLatin1Char('$'), QString::number(fields));
    text += QStringLiteral("\r\n") + line;
  }
  return text;
}

QString template_readme_path(const workspace::Workspace& w, const QString& templateFolder) {
  if (templateFolder.isEmpty()) return QString();
  const QString& chosen = w.startup.Tongue;
  const QString tongue = chosen.isEmpty() ? QStringLiteral("EN") : chosen;
  QString path;
  // For "DE" the file readme_DE.txt is tried first, then readme.txt. A code with other characters
  // goes straight to readme.txt.
  if (plain_code(tongue))
    path = platform::existing_file(
        platform::join_path(templateFolder, QStringLiteral("readme_") + tongue + QStringLiteral(".txt")));
  if (path.isEmpty()) path = platform::existing_file(platform::join_path(templateFolder, QStringLiteral("readme.txt")));
  return path;
}

QString read_template_readme(const workspace::Workspace& w, const QString& templateFolder) {
  const QString path = template_readme_path(w, templateFolder);
  if (path.isEmpty()) return QString();
  const QByteArray bytes = common::ReadFileText(path);
  // A UTF-8 byte order mark selects the decoding, and its three bytes are cut off so that they do
  // not show up in the text; without it the bytes are read as ANSI.
  if (bytes.startsWith("\xEF\xBB\xBF")) return common::Utf8Decode(bytes.mid(3));
  return common::ansi_text(bytes);
}

TemplatePreview template_preview(const workspace::Workspace& w, const QString& templateFolder, const QRect& area,
                                 FitAlign align) {
  TemplatePreview p;
  p.rect = area;
  // Taken from the workspace, not from the folder, so it is filled even when no folder is given.
  p.properties = template_properties_text(w);
  if (templateFolder.isEmpty()) return p;
  const QString sample = platform::existing_file(platform::join_path(templateFolder, QStringLiteral("sample.gif")));
  QImageReader reader(sample);
  reader.setDecideFormatFromContent(true);
  const QSize size = sample.isEmpty() ? QSize() : reader.size();
  // The path is handed on only when a size could be read from the file; otherwise the picture
  // stays empty and the rectangle is the whole area.
  if (size.isValid() && !size.isEmpty()) {
    p.picture = sample;
    p.rect = fit_picture(size, area, align);
  }
  p.description = read_template_readme(w, templateFolder);
  return p;
}

}  // namespace templates
