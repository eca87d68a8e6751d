#pragma once
// Analysis mode: the field tokens of a template's layer names and type-layer
// texts, and the fonts its variable texts need.

#include <QStringList>

#include <string>

#include "pictor/fonts.h"
#include "pictor/psd/document.h"

namespace pictor {

// Appends "Field=" + key, "Scope=" + scope, "Value=" + value for each
// "{key[=value...]}" token of the UTF-8 text; tokens with an empty key are
// passed over. Key and value are kept as written.
void collect_tokens(const std::string& text, const char* scope, QStringList& keys);

// Collects the tokens of every layer (hidden ones too) and looks up the
// fonts of every style run of each type layer drawn as text: one whose text
// holds a brace pair, or one that a frame state moves or fades.
void collect_template(const Psd::Document& doc, FontDictionaries& fonts, QStringList& keys);

}  // namespace pictor
