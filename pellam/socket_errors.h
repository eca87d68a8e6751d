#pragma once
// Error numbers and texts of the socket component: the Windows Sockets codes
// with their texts, the component's own numbers, and the mapping of POSIX
// errno and resolver codes onto the Windows Sockets codes.

#include <QString>

#include <stdexcept>

namespace pellam {

// Windows Sockets codes the component reports.
enum WsaCode : int {
  kWsaEintr = 10004,
  kWsaEacces = 10013,
  kWsaEfault = 10014,
  kWsaEinval = 10022,
  kWsaEmfile = 10024,
  kWsaEwouldblock = 10035,
  kWsaEinprogress = 10036,
  kWsaEalready = 10037,
  kWsaEnotsock = 10038,
  kWsaEdestaddrreq = 10039,
  kWsaEmsgsize = 10040,
  kWsaEprototype = 10041,
  kWsaEnoprotoopt = 10042,
  kWsaEprotonosupport = 10043,
  kWsaEsocktnosupport = 10044,
  kWsaEopnotsupp = 10045,
  kWsaEpfnosupport = 10046,
  kWsaEafnosupport = 10047,
  kWsaEaddrinuse = 10048,
  kWsaEaddrnotavail = 10049,
  kWsaEnetdown = 10050,
  kWsaEnetunreach = 10051,
  kWsaEnetreset = 10052,
  kWsaEconnaborted = 10053,
  kWsaEconnreset = 10054,
  kWsaEnobufs = 10055,
  kWsaEisconn = 10056,
  kWsaEnotconn = 10057,
  kWsaEshutdown = 10058,
  kWsaEtimedout = 10060,
  kWsaEconnrefused = 10061,
  kWsaEhostdown = 10064,
  kWsaEhostunreach = 10065,
  kWsaHostNotFound = 11001,
  kWsaTryAgain = 11002,
  kWsaNoRecovery = 11003,
  kWsaNoData = 11004,
};

// An errno without a Windows Sockets equivalent is reported as this base plus
// the errno: never a Windows Sockets code, and its text is "Unknown error.".
constexpr int kUnmappedErrnoBase = 20000;

// The component's own error numbers.
enum ComponentError : int {
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrWrongState = 40006,
  kErrBadArgument = 40014,
  kErrUnsupportedType = 40018,
  kErrInvalidOperation = 40020,
};

extern const char* const kTextWrongState;        // 40006
extern const char* const kTextBadArgument;       // 40014
extern const char* const kTextInvalidArgument;   // 40014, binding and UDP sending
extern const char* const kTextUnsupportedType;   // 40018
extern const char* const kTextInvalidOperation;  // 40020
extern const char* const kTextOutOfMemory;       // 7
extern const char* const kTextOverflow;          // 6

// The text of a Windows Sockets code; "Unknown error." for any other number.
QString wsa_error_text(int code);

// The Windows Sockets code of a POSIX errno value (0 for 0).
int wsa_from_errno(int err);

// The Windows Sockets code of a getaddrinfo result (0 for 0).
int wsa_from_resolver(int gaiResult);

// A failed call of the component: number, description and source
// ("CSocketUnit." or "modSocketUnit." followed by the operation).
class SocketError : public std::runtime_error {
 public:
  SocketError(int number, const QString& description, const QString& source);

  int number() const { return number_; }
  const QString& description() const { return description_; }
  const QString& source() const { return source_; }

 private:
  int number_;
  QString description_;
  QString source_;
};

// Runs a step whose failure nobody can act on (closing a link, a send or a
// read the protocol's time-outs watch over); whatever it throws is dropped.
template <typename Step>
void ignoring_failure(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace pellam
