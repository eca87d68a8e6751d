#pragma once
// The generator's own error: a code and a message made of the code's text
// followed directly by the caller's detail.

#include <stdexcept>
#include <string>

namespace morvo {

// The codes of the state file's ERROR and WARNING lines, by their stored
// numbers.
enum ErrorCode : int {
  kUnknownFailure = -1,  // an exception of no known kind
  kSuccess = 0,
  kUncoded = 0,       // a failure without a code of its own
  kLayerFailure = 1,  // a layer's pixels could not be made
  kEmptyFrame = 1,    // a frame with visible layers came out fully transparent
  kUnknownPsdError = 2000,
  kPsdOpenError = 2001,
  kPsdNotOnFirstFrame = 2002,
  kMagickError = 3000,
  kErrorCancelled = 4000,  // stopped at an abort request ("pictor.abort.request")
};

class Exception : public std::exception {
 public:
  Exception(int code, const std::string& detail);
  const char* what() const noexcept override { return message.c_str(); }

  int code;
  std::string message;
};

// "Success", "Unknown psd error", "Psd open error", ..., "Unknown error".
const char* code_text(int code);

}  // namespace morvo
