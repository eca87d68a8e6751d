#pragma once
// The font file a template's font name is drawn with: the dictionaries'
// entry (a path, or a file name found in the font folders and through
// fontconfig), else a fallback of the same weight and slant.

#include <QStringList>

#include <string>

#include "pictor/fonts.h"

namespace pictor {

// The weight and slant a font's name asks for ("Arial-BoldMT" bold,
// "Foo-Italic", "BoldItalic", "Oblique" ...), as a fallback keeps them.
struct FontShape {
  bool bold = false;
  bool italic = false;
};
FontShape shape_of_font_name(const std::string& fontName);

// The file of the fallback family, Liberation Sans, in the shape asked for
// (empty when fontconfig has no font at all).
std::string fallback_font_file(const FontShape& shape = {});

// The font file for a template's font name: the dictionaries' entry, else
// the dictionaries' Arial of the name's shape ("Arial-BoldMT" and so on,
// then "ArialMT" for a regular name), else the fallback family in that
// shape. A named file that cannot be found throws a Magick::Error whose
// text holds " UnableToReadFont ".
std::string choose_font_file(FontDictionaries& fonts, const std::string& fontName, const QStringList& fontFolders);

// Throws the Magick::Error of a font file that cannot be read: its text
// holds " UnableToReadFont " and the path.
[[noreturn]] void unreadable_font(const std::string& path, const std::string& detail);

}  // namespace pictor
