/*
 * Maps error codes to fixed texts and joins them with the caller's detail once, when an exception
 * is built.
 */
#include "pictor/errors.h"

namespace morvo {

const char* code_text(int code) {
  switch (code) {
    case kSuccess: return "Success";
    case kUnknownPsdError: return "Unknown psd error";
    case kPsdOpenError: return "Psd open error";
    case kPsdNotOnFirstFrame: return "Psd has animation frames but it is saved not on first frame!";
    case kMagickError: return "Magick error";
    case kErrorCancelled: return "Render cancelled";
    default: return "Unknown error";
  }
}

// Nothing is put between the two parts: code 2001 with detail ": a" reads "Psd open error: a".
Exception::Exception(int c, const std::string& detail) : code(c), message(code_text(c) + detail) {}

}  // namespace morvo
