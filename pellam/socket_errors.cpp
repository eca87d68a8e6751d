/*
 * Translates errno values and getaddrinfo results into Windows Sockets codes, and those codes into
 * English text. Two constant tables drive it, one from errno to code and one from code to text,
 * each searched from the top until the first match. An errno without an entry still gets a
 * distinct number, and a code without a text gets a general one. SocketError carries such a number
 * with its description and source as an exception.
 */
#include "pellam/socket_errors.h"

#include <netdb.h>

#include <cerrno>

namespace pellam {

const char* const kTextWrongState = "Wrong protocol or connection state for the requested transaction or request";
const char* const kTextBadArgument =
    "The argument passed to a function was not in the correct format or in the specified range.";
const char* const kTextInvalidArgument = "Invalid argument";
const char* const kTextUnsupportedType = "Unsupported variant type.";
const char* const kTextInvalidOperation = "Invalid operation at current state";
const char* const kTextOutOfMemory = "Out of memory";
const char* const kTextOverflow = "Overflow";

namespace {

// One row of the text table. The text must be plain Latin-1, since wsa_error_text decodes it that
// way.
struct CodeText {
  int code;
  const char* text;
};

// Each code appears once; a second row for the same code would never be reached.
constexpr CodeText kTexts[] = {
    {10004, "Interrupted function call."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on nonsocket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Network dropped connection on reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10065, "No route to host."},
    {10067, "Too many processes."},
    {10091, "Network subsystem is unavailable."},
    {10092, "Winsock.dll version out of range."},
    {10093, "Successful WSAStartup not yet performed."},
    {11001, "Host not found."},
    {11002, "Nonauthoritative host not found."},
    {11003, "This is a nonrecoverable error."},
    {11004, "Valid name, no data record of requested type."},
};

// One row of the errno table. Several errno values may share a code, as EMFILE and ENFILE do, so a
// code cannot be turned back into one errno.
struct ErrnoCode {
  int err;
  int code;
};

// EAGAIN and EWOULDBLOCK are one value on Linux; EPIPE arises only when the
// peer has gone (the component never shuts a direction down itself).
constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, kWsaEintr},
    {EACCES, kWsaEacces},
    {EPERM, kWsaEacces},
    {EFAULT, kWsaEfault},
    {EINVAL, kWsaEinval},
    {EMFILE, kWsaEmfile},
    {ENFILE, kWsaEmfile},
    {EAGAIN, kWsaEwouldblock},
    {EINPROGRESS, kWsaEinprogress},
    {EALREADY, kWsaEalready},
    {ENOTSOCK, kWsaEnotsock},
    {EBADF, kWsaEnotsock},
    {EDESTADDRREQ, kWsaEdestaddrreq},
    {EMSGSIZE, kWsaEmsgsize},
    {EPROTOTYPE, kWsaEprototype},
    {ENOPROTOOPT, kWsaEnoprotoopt},
    {EPROTONOSUPPORT, kWsaEprotonosupport},
    {ESOCKTNOSUPPORT, kWsaEsocktnosupport},
    {EOPNOTSUPP, kWsaEopnotsupp},
    {EPFNOSUPPORT, kWsaEpfnosupport},
    {EAFNOSUPPORT, kWsaEafnosupport},
    {EADDRINUSE, kWsaEaddrinuse},
    {EADDRNOTAVAIL, kWsaEaddrnotavail},
    {ENETDOWN, kWsaEnetdown},
    {ENETUNREACH, kWsaEnetunreach},
    {ENETRESET, kWsaEnetreset},
    {ECONNABORTED, kWsaEconnaborted},
    {ECONNRESET, kWsaEconnreset},
    {EPIPE, kWsaEconnreset},
    {ENOBUFS, kWsaEnobufs},
    {ENOMEM, kWsaEnobufs},
    {EISCONN, kWsaEisconn},
    {ENOTCONN, kWsaEnotconn},
    {ESHUTDOWN, kWsaEshutdown},
    {ETIMEDOUT, kWsaEtimedout},
    {ECONNREFUSED, kWsaEconnrefused},
    {EHOSTDOWN, kWsaEhostdown},
    {EHOSTUNREACH, kWsaEhostunreach},
};

}  // namespace

QString wsa_error_text(int code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return QString::fromLatin1(entry.text);
  }
  // Also the answer for the numbers that wsa_from_errno builds for an errno outside its table.
  return QStringLiteral("Unknown error.");
}

int wsa_from_errno(int err) {
  // Zero has no row, so without this test success would come back as kUnmappedErrnoBase.
  if (err == 0) return 0;
  for (const ErrnoCode& entry : kErrnoCodes) {
    if (entry.err == err) return entry.code;
  }
  // The errno stays recoverable by subtracting the base, so a log of the number still tells which
  // error it was.
  return kUnmappedErrnoBase + err;
}

// Call it straight after getaddrinfo: for EAI_SYSTEM the real cause is in errno, which a call in
// between could replace.
int wsa_from_resolver(int gaiResult) {
  switch (gaiResult) {
    case 0: return 0;
    case EAI_NONAME: return kWsaHostNotFound;
    case EAI_AGAIN: return kWsaTryAgain;
    // The name exists but has no address of the family asked for, unlike EAI_NONAME, where the
    // name itself is not known.
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return kWsaNoData;
    // The same code that ENOMEM gets in the errno table, so lack of memory looks alike from both
    // sources.
    case EAI_MEMORY: return kWsaEnobufs;
    case EAI_SYSTEM: return wsa_from_errno(errno);
    // EAI_FAIL and the results not listed above end here, as failures that a retry is not expected
    // to cure.
    default: return kWsaNoRecovery;
  }
}

// what() gives "source: description" in UTF-8, while the parts are also kept separately, so a
// handler need not split the joined text.
SocketError::SocketError(int number, const QString& description, const QString& source)
    : std::runtime_error((source + QStringLiteral(": ") + description).toStdString()),
      number_(number),
      description_(description),
      source_(source) {}

}  // namespace pellam
