/*
 * Decides from the {KEY=value} tokens in a layer's name whether the layer is drawn. The name is
 * read left to right, each token acting on the visibility that the ones before it left, so their
 * order matters.
 */
#include "pictor/visibility.h"

#include <QByteArray>

#include "common/descriptor_file.h"
#include "platform/cp1252.h"

namespace pictor {

namespace {

std::string trimmed(const std::string& s) {
  const char* space = " \t\n\v\f\r";
  const auto first = s.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

std::string upper_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Layer names are Windows-1252; keys and values compare as text.
QString from_name(const std::string& bytes) { return platform::from_ansi(QByteArray::fromStdString(bytes)); }

}  // namespace

std::pair<std::string, std::string> splitFieldToken(const std::string& token) {
  const auto eq = token.find('=');
  if (eq == std::string::npos) return {};
  return {upper_ascii(trimmed(token.substr(0, eq))), upper_ascii(trimmed(token.substr(eq + 1)))};
}

bool layer_is_drawn(const std::string& rawName, bool visible, const common::DescriptorFields& fields) {
  const std::string name = trimmed(rawName);
  int starCount = 0;
  auto open = name.find('{');
  while (open != std::string::npos) {
    const auto close = name.find('}', open);
    if (close == std::string::npos) break;
    const auto [key, value] = splitFieldToken(name.substr(open + 1, close - open - 1));
    if (!key.empty()) {
      const QString field = fields.value(from_name(key));
      // An empty value asks for an empty field: with LOGO empty, {LOGO=} shows a hidden layer and
      // hides a visible one.
      if (value.empty() && field.isEmpty()) visible = !visible;
      if (value == "*" && !field.isEmpty()) {
        visible = !visible;
        ++starCount;
      }
      // A plain value can show a hidden layer but not hide a visible one. A star that has just
      // hidden the layer also passes here, and it stays hidden unless the field itself is "*".
      if (!value.empty() && !visible) {
        visible = !field.isEmpty() && field.compare(from_name(value), Qt::CaseInsensitive) == 0;
      }
    }
    open = name.find('{', close);
  }
  // Two stars with filled fields draw the layer whatever the flips left.
  return visible || starCount >= 2;
}

}  // namespace pictor
