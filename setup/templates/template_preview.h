#pragma once
// What the template tree, the template information dialog and the
// add-overlay dialog show of a template: its sample picture fitted into the
// picture area, the screen it is made for with its field count, and its
// readme.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace workspace {
struct Workspace;
}

namespace templates {

// How a picture sits in its area: a relatively wider picture fills the
// width and stays at the top of the area (kWideAtTop) or is centred
// vertically (kCentred); a relatively taller one fills the height and is
// centred horizontally in both.
enum class FitAlign { kWideAtTop, kCentred };

// The geometry of a picture of the given size fitted into `area`, keeping
// its width-to-height ratio (sizes rounded, halves to even).
QRect fit_picture(const QSize& picture, const QRect& area, FitAlign align);

// The picture whatever its extension says; a null image when the file is
// missing or unreadable.
QImage read_picture(const QString& path);

// The brand logo of the wizards and dialogs (the one of the state's brand),
// scaled down to at most `maxHeight` pixels high; a null image when there
// is none.
QImage brand_logo(const workspace::Workspace& w, int maxHeight = 48);

// MSG 96, the screen format of the start-up settings ("W x H /R") and, when
// the field table has entries, a line with MSG 97 and their number.
QString template_properties_text(const workspace::Workspace& w);

// The readme file of the template folder: "readme_" + Tongue (of the
// state's start-up settings) + ".txt", else "readme.txt"; "" when neither
// exists.
QString template_readme_path(const workspace::Workspace& w, const QString& templateFolder);

// The readme of the template folder: "readme_" + Tongue + ".txt", else
// "readme.txt"; UTF-8 after a byte-order mark, else ANSI; "" when neither
// exists.
QString read_template_readme(const workspace::Workspace& w, const QString& templateFolder);

struct TemplatePreview {
  QString picture;  // the picture file; "" when there is none to show
  QRect rect;       // where it is shown (the area when there is none)
  QString properties;
  QString description;
};

// The template's "sample.gif" fitted into the area, the properties text of
// the current tables and the readme.
TemplatePreview template_preview(const workspace::Workspace& w, const QString& templateFolder, const QRect& area,
                                 FitAlign align);

}  // namespace templates
