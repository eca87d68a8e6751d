#include "pictor/errors.h"

namespace morvo {

const char* codeText(int code) {
  switch (code) {
    case 0: return "Success";
    case 2000: return "Unknown psd error";
    case 2001: return "Psd open error";
    case 2002: return "Psd has animation frames but it is saved not on first frame!";
    case 3000: return "Magick error";
    case kErrorCancelled: return "Render cancelled";
    default: return "Unknown error";
  }
}

Exception::Exception(int c, const std::string& detail) : code(c), message(codeText(c) + detail) {}

}  // namespace morvo
