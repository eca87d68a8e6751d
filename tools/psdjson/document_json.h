#pragma once
// The JSON form of a loaded PSD document (psd-inspect prints it).

#include <string>

#include "pictor/psd/document.h"

namespace psdjson {

std::string document_json(const Psd::Document& doc);

// {"error": code, "message": text}
std::string error_json(int code);

// A JSON string literal of UTF-8 text.
std::string json_string(const std::string& utf8);

}  // namespace psdjson
