#pragma once
// The one catch of the generator's run: what a step throws becomes a
// Failure its caller reports, whatever it is.

#include <Magick++.h>

#include <optional>
#include <string>

#include "pictor/errors.h"

namespace pictor {

struct Failure {
  enum Kind { kMagick, kMorvo, kStd, kUnknown };
  Kind kind = kUnknown;
  int code = morvo::kUncoded;  // a morvo exception's own code
  std::string text;            // the exception's text; empty for kUnknown
};

// Runs `step`; nothing when it returns, else what it threw.
template <typename Step>
std::optional<Failure> catch_failure(Step&& step) {
  try {
    step();
    return std::nullopt;
  } catch (const Magick::Exception& e) {
    return Failure{Failure::kMagick, morvo::kUncoded, e.what()};
  } catch (const morvo::Exception& e) {
    return Failure{Failure::kMorvo, e.code, e.what()};
  } catch (const std::exception& e) {
    return Failure{Failure::kStd, morvo::kUncoded, e.what()};
  } catch (...) {
    return Failure{};
  }
}

}  // namespace pictor
