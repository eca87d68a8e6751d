#pragma once
// The fonts of a template as the wizard shows and copies them: the lines of
// the font lists of steps 7 and 9, and the file-level rules of making a
// template self-contained in fonts (which font files are unused, which need
// a new copy, where a reported font file lies on disk).

#include <QString>
#include <QStringList>

#include "common/lists.h"
#include "setup/templates/wizard_services.h"

namespace workspace {
struct MessageTable;
}

namespace templates {

// Step 7: a marker, a TAB and the font name per font; "***" when the font
// has no file or its file is missing, "+" for a path that exists, "++" for a
// bare file name that exists in the template folder. MSG 112 alone when
// there is no font (from `table`).
QStringList graphics_font_lines(const workspace::MessageTable& table, const TemplateFontList& fonts,
                                const QString& templateFolder);

// Step 9: "** " and the name for a font without file, six blanks and the
// name otherwise; `missing` tells whether any font has no file.
QStringList name_step_font_lines(const TemplateFontList& fonts, bool& missing);

// The disk path of a reported font path ("\" read as the separator).
QString font_disk_path(const QString& fontPath);

// The text after the last "\" (the whole value when it has none).
QString font_file_name(const QString& fontPath);

// The lower-cased names of the template folder's "*.ttf", "*.otf" and
// "*.pfb" files, in that order.
QStringList template_font_files(const QString& templateFolder);

// True when `target` must be copied anew from `source`: it is missing, or
// the two differ in length or modification time.
bool font_copy_needed(const QString& source, const QString& target);

// Fonts the analysis left without a file but that the template's earlier
// dictionary mapped to a file lying in the template folder keep that file
// (their path becomes its bare name).
void keep_fonts_of_template(TemplateFontList& fonts, const TemplateFontList& earlier, const QString& templateFolder);

}  // namespace templates
