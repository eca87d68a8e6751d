#pragma once
// Visibility rules in layer names: "{KEY=value}" tokens against the field
// values of the descriptor.

#include <QString>

#include <string>
#include <utility>

namespace common {
class DescriptorFields;
}

namespace pictor {

// The key and value of a token (the text between the braces), each trimmed
// and with a-z in upper case; both empty without "=".
std::pair<std::string, std::string> splitFieldToken(const std::string& token);

// Whether a layer with this name (Windows-1252 bytes) and visibility is to
// be drawn.
bool layer_is_drawn(const std::string& name, bool visible, const common::DescriptorFields& fields);

}  // namespace pictor
