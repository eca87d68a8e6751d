#include "pictor/analysis.h"

#include "platform/cp1252.h"

#include <algorithm>

namespace pictor {

namespace {

bool has_brace_pair(const std::string& t) {
  const auto open = t.find('{');
  return open != std::string::npos && t.find('}', open + 1) != std::string::npos;
}

// As the frames draw it: a state of one of the document's frames that
// moves or fades the layer.
bool moved_or_faded(const Psd::Layer& layer, const Psd::Document& doc) {
  if (doc.frames.size() < 2) return false;
  for (const Psd::LayerFrameState& s : layer.frameStates) {
    const bool ofAFrame =
        std::any_of(doc.frames.begin(), doc.frames.end(), [&](const Psd::Frame& f) { return f.id == s.frameId; });
    if (ofAFrame && (s.x != layer.left || s.y != layer.top || s.opacity != layer.opacity)) return true;
  }
  return false;
}

}  // namespace

void collect_tokens(const std::string& text, const char* scope, QStringList& keys) {
  std::size_t open = text.find('{');
  while (open != std::string::npos) {
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    const QString inner = QString::fromUtf8(text.substr(open + 1, close - open - 1).c_str());
    const QStringList parts = inner.split(QLatin1Char('='));
    if (!parts[0].isEmpty()) {
      keys << QStringLiteral("Field=") + parts[0] << QStringLiteral("Scope=") + QLatin1String(scope)
           << QStringLiteral("Value=") + (parts.size() >= 2 ? parts[1] : QString());
    }
    open = text.find('{', close + 1);
  }
}

void collect_template(const Psd::Document& doc, FontDictionaries& fonts, QStringList& keys) {
  for (const auto& layer : doc.layers) {
    // Layer names are Windows-1252 bytes; tokens are read as UTF-8 text.
    collect_tokens(platform::from_ansi(QByteArray::fromStdString(layer->name)).toUtf8().toStdString(), "Name", keys);
    if (!layer->text) continue;
    const std::string& t = layer->text->text;
    const bool tokens = has_brace_pair(t);
    // every style run is drawn in its own font
    if (tokens || moved_or_faded(*layer, doc)) {
      if (layer->text->styles.empty()) fonts.lookup("Arial");
      for (const Psd::TextStyle& style : layer->text->styles) fonts.lookup(style.fontName);
    }
    if (tokens) collect_tokens(t, "Text", keys);
  }
}

}  // namespace pictor
