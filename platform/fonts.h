#pragma once
// Fonts as this computer has them: the folder where a user installs a font
// for himself (fontconfig reads it, as Windows reads its fonts folder), and
// what a font file is.

#include <QString>

namespace platform {

// The fonts folder of the user's data folder ($XDG_DATA_HOME/fonts, else
// ~/.local/share/fonts), which fontconfig searches with its subfolders.
QString user_font_folder();

// The PostScript name of the first face of a TrueType or OpenType font file
// (the name a PSD file gives the font); empty when the file is no font that
// FreeType reads.
QString font_postscript_name(const QString& path);

}  // namespace platform
