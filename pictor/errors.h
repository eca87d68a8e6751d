#pragma once
// The generator's own error: a code and a message made of the code's text
// followed directly by the caller's detail.

#include <stdexcept>
#include <string>

namespace morvo {

class Exception : public std::exception {
 public:
  Exception(int code, const std::string& detail);
  const char* what() const noexcept override { return message.c_str(); }

  int code;
  std::string message;
};

// The run stopped at an abort request ("pictor.abort.request" beside the
// state file).
inline constexpr int kErrorCancelled = 4000;

// "Success", "Unknown psd error", "Psd open error", ..., "Unknown error".
const char* codeText(int code);

}  // namespace morvo
