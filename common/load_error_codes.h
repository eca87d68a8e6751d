#pragma once
// The error codes of a load run of Pellam, by the numbers of its state
// file's "ERROR:0n" lines: Pellam writes them, ZEB-Setup reads them back for
// the results of a load.

#include <cstdint>

namespace common {

enum LoadErrorCode : int32_t {
  kNoLoadError = 0,
  kSocketError = 1,         // the link could not be made
  kCommunicationError = 2,  // a reply did not come in time
  kLoadCancelled = 3,       // stopped by the operator or an abort request
  kFlashError = 4,          // the machine reported an error for the bank
  kInvalidFile = 5,         // nothing to load, or a file missing, empty or too large
  kSendFailed = 6,          // a packet could not go out; reported as a communication error
};

}  // namespace common
