#pragma once
// The JSON form of a loaded PSD document (psd-inspect prints it).

#include <string>

#include "pictor/psd/document.h"

namespace psdjson {

std::string document_json(const Psd::Document& doc);

// {"error": code, "message": text}
std::string error_json(int code);

// A JSON string literal of a text, valid UTF-8 whatever the bytes: a text
// of UTF-8 stands as it is; any other, such as a font name stored as raw
// bytes of another code page, is taken byte by byte as the characters of
// the bytes' values (ISO 8859-1).
std::string json_string(const std::string& text);

}  // namespace psdjson
