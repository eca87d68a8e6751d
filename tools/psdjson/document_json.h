#pragma once
// The JSON form of a loaded PSD document (psd-inspect prints it).

#include <string>

#include "pictor/psd/document.h"

namespace psdjson {

std::string documentJson(const Psd::Document& doc);

// {"error": code, "message": text}
std::string errorJson(int code);

// A JSON string literal of UTF-8 text.
std::string jsonString(const std::string& utf8);

}  // namespace psdjson
