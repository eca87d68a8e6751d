/*
 * Runs one socket object, TCP or UDP, as a state machine: application calls and the module's
 * notifications both act according to state_ and move it on. A TCP connect goes from Connect
 * through ResolveIfHostname to ConnectToIP, with PostLookupResult in between when a name must be
 * looked up, and FD_CONNECT completes it. Outgoing bytes queue in sendBuffer_ until the socket
 * takes them; incoming TCP bytes are collected in receiveBuffer_, while datagrams stay in the
 * system until taken. Event handlers may destroy the object, so code that still needs it after an
 * event first checks what raise returned.
 */
#include "pellam/socket_unit.h"

#include "pellam/socket_api.h"
#include "platform/cp1252.h"

#include <QtGlobal>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace pellam {

namespace {

constexpr int kMaxDatagram = 65507;  // the largest IPv4 UDP payload
constexpr int kListenBacklog = 5;

// Both halves go through an unsigned type so that a large error cannot bring sign bits along.
// Error 10061 with event 16 arrives as 0x274D0010: high16 gives 10061, low16 gives 16.
int low16(int value) { return static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFFF); }
int high16(int value) { return static_cast<int>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF); }

// The number of a numeric argument, rounded to an integer; false when the
// argument is not numeric.
bool numeric_argument(const Variant& value, double* out) {
  double number = 0;
  // Ties go to the even number in the default rounding mode: 80.5 gives 80 and 81.5 gives 82. On
  // failure *out keeps the caller's value.
  if (!value.is_numeric() || !value.to_number(&number)) return false;
  *out = std::nearbyint(number);
  return true;
}

// A value that is neither text nor convertible to a number gives an empty string, which
// BindInternal treats as no address given.
QString argument_text(const Variant& value) {
  if (value.type() == kVbString) return value.to_text();
  double number = 0;
  if (value.to_number(&number)) return QString::number(number, 'g', 17);
  return QString();
}

QString source_of(const char* operation) { return QStringLiteral("CSocketUnit.") + QLatin1String(operation); }

}  // namespace

// alive_ is a token owned by this object alone; raise and raise_error watch it through a weak
// pointer to learn whether a handler destroyed the object.
CSocketUnit::CSocketUnit() : alive_(std::make_shared<char>(0)) {
  // Constructing an object, the module's holder included, clears the shared handle; SocketExists
  // and Accept set it again once they have a descriptor.
  socket_module().RawSocketHandle = -1;
  socket_module().InitiateProcesses();
}

CSocketUnit::~CSocketUnit() {
  // The module keeps plain pointers to this object and its lookup buffer, so the lookups must be
  // forgotten before either goes away.
  ignoring_failure([&] { CancelPendingLookups(); });
  // A holder whose connection was taken over no longer owns the socket.
  if (socket_ != -1 && (!holdsAcceptedConnection_ || socket_module().socket_owner(socket_) == this)) {
    // DestroySocket throws when close fails, and an exception leaving a destructor would end the
    // program.
    ignoring_failure([&] { DestroySocket(); });
  }
  socket_module().FinalizeProcesses();
}

// --- errors and events ---

void CSocketUnit::fail(int number, const QString& description, const char* operation) const {
  throw SocketError(number, description, source_of(operation));
}

void CSocketUnit::fail_wsa(int number, const char* operation) const { fail(number, wsa_error_text(number), operation); }

// LastError is shared by all socket objects, so this must be called before another socket call can
// replace the code.
void CSocketUnit::fail_last_error(const char* operation) const { fail_wsa(socket_module().LastError, operation); }

// Returns false when the handler destroyed this object; the caller must then return without
// touching a member. A missing handler counts as survived.
template <typename F, typename... Args>
bool CSocketUnit::raise(const F& handler, Args... args) {
  if (!handler) return true;
  const std::weak_ptr<char> alive = alive_;
  // The handler runs from a copy, because destroying the object or replacing the handler during
  // the call would otherwise destroy the function being executed.
  const F call = handler;
  call(args...);
  return !alive.expired();
}

// Reports a failure as an event instead of an exception. The text is displayed only if the handler
// clears cancelDisplay, and from the call on only locals and the module are used, so display works
// even when the object is gone. The result means the same as that of raise.
bool CSocketUnit::raise_error(int number, const char* operation) {
  if (!events.Error) return true;
  QString description = wsa_error_text(number);
  const QString source = source_of(operation);
  bool cancelDisplay = true;
  const std::weak_ptr<char> alive = alive_;
  const auto call = events.Error;
  call(number, description, 0, source, QString(), 0, cancelDisplay);
  if (!cancelDisplay) {
    modSocketUnit& module = socket_module();
    if (module.ShowMessageBox) {
      module.ShowMessageBox(description, source);
    } else {
      qWarning("%s: %s", qPrintable(source), qPrintable(description));
    }
  }
  return !alive.expired();
}

// --- notifications ---

void CSocketUnit::WndProc(int /*hwnd*/, int uMsg, int wParam, int lParam) {
  if (uMsg == kLookupMessage) {
    PostLookupResult(wParam, high16(lParam));
  } else if (uMsg == kSocketMessage) {
    PostSocket(low16(lParam), high16(lParam));
  }
}

void CSocketUnit::PostSocket(int event, int error) {
  // An error overrides the event it came with: FD_CONNECT with 10061 leads to kSckError and the
  // Error event, not to Connect. Without an error, an event that does not fit the current state is
  // ignored.
  if (error != 0) {
    state_ = kSckError;
    raise_error(error, "PostSocket");
    return;
  }
  switch (event) {
    case FD_READ:
      if (protocol_ == kSckTcpProtocol && state_ == kSckConnected) {
        // DataArrival reports everything waiting in the buffer, not just the new bytes: 300 unread
        // bytes plus 200 received give 500.
        if (RecvDataToBuffer() > 0) raise(events.DataArrival, receiveBuffer_.size());
      } else if (protocol_ == kSckUdpProtocol && state_ == kSckOpen) {
        // A datagram the handler left unread is dropped; one it took is not
        // followed by dropping the next one.
        const int size = DatagramSize();
        // GetData raises this count and PeekData does not. If it was 4 and the handler took the
        // datagram, it is 5 and nothing is dropped; after a mere peek it is still 4 and the
        // datagram goes.
        const int takenBefore = datagramsTaken_;
        if (size > 0 && !raise(events.DataArrival, size)) return;
        // An empty datagram raises no event but must be read off as well, since the next read
        // notification comes only after a read.
        if (datagramsTaken_ == takenBefore) DropDatagram();
      }
      break;
    case FD_WRITE:
      if (state_ == kSckConnected && !sendBuffer_.is_empty()) SendBufferNow();
      break;
    case FD_ACCEPT:
      if (state_ == kSckListening) accept_incoming();
      break;
    case FD_CONNECT:
      if (state_ == kSckConnecting) {
        std::uint32_t address = 0;
        int port = 0;
        // If the peer's address cannot be read, the values set for the connect stay and the
        // connection still counts as established.
        if (sockapi::peer_name(socket_, &address, &port) == 0) {
          remotePort_ = port;
          remoteHostIP_ = sockapi::dotted_text(address);
        }
        state_ = kSckConnected;
        raise(events.Connect);
      }
      break;
    case FD_CLOSE:
      if (state_ == kSckConnected) {
        // The socket stays open and the buffer readable until the application calls CloseSck. The
        // state changes before the event so that the handler already sees it.
        state_ = kSckClosing;
        raise(events.CloseSck);
      }
      break;
    default: break;
  }
}

// Accepts one connection, offers it through ConnectionRequest and closes it if no object took it
// during the event. The request ID given to the handler is the descriptor itself.
void CSocketUnit::accept_incoming() {
  modSocketUnit& module = socket_module();
  const int accepted = sockapi::accept_from(socket_, nullptr, nullptr);
  if (accepted < 0) fail_last_error("PostSocket");
  // The holder created here becomes the owner of the new socket and buffers what arrives until an
  // application object calls Accept.
  module.HoldAcceptedSocket(accepted);

  // During the event this listening object shows the caller's address as its remote address, so
  // its own settings are put aside first.
  const int keptPort = remotePort_;
  const QString keptIP = remoteHostIP_;
  const QString keptHost = remoteHost_;
  ReadPeerAddress(accepted);

  const bool survived = raise(events.ConnectionRequest, accepted);
  // The old values return only while the object still listens. A handler may have closed it and
  // accepted the connection on this same object, whose peer address must then stay. survived is
  // tested first because state_ may no longer exist.
  if (survived && state_ == kSckListening) {
    remotePort_ = keptPort;
    remoteHostIP_ = keptIP;
    remoteHost_ = keptHost;
  }
  // Nobody took the connection: it is closed.
  if (module.IsAcceptedSocketHeld(accepted)) {
    // Unregistering comes first: the holder's destructor then finds that it does not own the
    // socket and leaves it alone, so the descriptor is closed exactly once, below. Only locals and
    // the module are used, as this object may be gone.
    module.UnregisterSocket(accepted);
    module.ReleaseAcceptedSocket(accepted);
    if (module.RawSocketHandle == accepted) module.RawSocketHandle = -1;
    sockapi::close_socket(accepted);
  }
}

// --- properties ---

void CSocketUnit::set_remote_port(int lngPort) {
  // A UDP object may change its destination between sends, so the state restricts TCP only. The
  // same holds for the remote host.
  if (protocol_ == kSckTcpProtocol && state_ != kSckClosed)
    fail(kErrInvalidOperation, kTextInvalidOperation, "RemotePort");
  if (lngPort < 0 || lngPort > 65535) fail(kErrBadArgument, kTextBadArgument, "RemotePort");
  remotePort_ = lngPort;
}

void CSocketUnit::set_remote_host(const QString& strHost) {
  if (protocol_ == kSckTcpProtocol && state_ != kSckClosed)
    fail(kErrInvalidOperation, kTextInvalidOperation, "RemoteHost");
  remoteHost_ = strHost;
}

void CSocketUnit::set_local_port(int lngPort) {
  if (state_ != kSckClosed) fail(kErrInvalidOperation, kTextInvalidOperation, "LocalPort");
  if (lngPort < 0 || lngPort > 65535) fail(kErrBadArgument, kTextBadArgument, "LocalPort");
  localPort_ = lngPort;
}

void CSocketUnit::set_protocol(int enmProtocol) {
  // SocketExists chooses the kind of socket from protocol_, so the protocol is fixed once the
  // object has left kSckClosed.
  if (state_ != kSckClosed) fail(kErrInvalidOperation, kTextInvalidOperation, "Protocol");
  if (enmProtocol != kSckTcpProtocol && enmProtocol != kSckUdpProtocol) {
    fail(kErrBadArgument, kTextBadArgument, "Protocol");
  }
  protocol_ = enmProtocol;
}

void CSocketUnit::set_receive_limit(int bytes) {
  // A limit below what is already buffered discards nothing; receiving just pauses until enough
  // has been taken.
  receiveLimit_ = std::max(1, bytes);
  // A higher limit may make room where there was none, and no read notification would come without
  // this.
  if (socket_ != -1) socket_module().resume_reading(socket_);
}

QString CSocketUnit::LocalHostName() const { return GetLocalHostName(); }

QString CSocketUnit::LocalIP() const {
  // The text is empty when the object was bound without an address; the answer is then the address
  // of the host name, whose lookup can throw.
  if ((state_ == kSckOpen || state_ == kSckListening) && !localAddressText_.isEmpty()) return localAddressText_;
  return GetLocalIP();
}

int CSocketUnit::BytesReceived() const {
  if (protocol_ == kSckUdpProtocol) return DatagramSize();
  return receiveBuffer_.size();
}

// --- socket life ---

bool CSocketUnit::SocketExists() {
  // Creates the socket on first need, so operations that require a descriptor call this first. On
  // false the Error event has already been raised, and the caller just returns.
  if (socket_ != -1) return true;
  const int created = sockapi::open_socket(protocol_ == kSckUdpProtocol);
  if (created < 0) {
    state_ = kSckError;
    raise_error(socket_module().LastError, "SocketExists");
    return false;
  }
  socket_ = created;
  socket_module().RawSocketHandle = created;
  // Sets the chunk and receive sizes, which are 0 after reset_state; with a chunk size of 0 a send
  // would offer no bytes.
  ProcessOptions();
  return socket_module().RegisterSocket(created, this, true);
}

void CSocketUnit::DestroySocket() {
  if (socket_ == -1) return;
  modSocketUnit& module = socket_module();
  const int closing = socket_;
  // The notifiers must go before the descriptor is closed, because the system may give the same
  // number to the next socket opened.
  module.UnregisterSocket(closing);
  // Linux releases the descriptor even when close reports an error, so the
  // handle is forgotten in every case.
  socket_ = -1;
  // Another object may have stored its own handle since; that one must stay.
  if (module.RawSocketHandle == closing) module.RawSocketHandle = -1;
  if (sockapi::close_socket(closing) != 0) {
    // socket_ is already -1 when this throws, so a later CloseSck takes its path for objects
    // without a socket and resets the rest.
    state_ = kSckError;
    fail_last_error("DestroySocket");
  }
}

void CSocketUnit::reset_state() {
  // A port chosen by the system is forgotten, while localPort_, the remote host, the remote port
  // and the protocol stay for the next use of the object.
  boundPort_ = 0;
  remoteHostIP_.clear();
  receiveBuffer_.clear();
  sendBuffer_.clear();
  sendChunkSize_ = 0;
  receiveSize_ = 0;
  state_ = kSckClosed;
}

void CSocketUnit::CloseSck() {
  if (socket_ == -1) {
    // An object left in a failed state without a socket (socket creation
    // failed) can be reset as well.
    if (state_ != kSckClosed) {
      CancelPendingLookups();
      reset_state();
    }
    return;
  }
  // Raises no CloseSck event; that event reports a close by the peer.
  state_ = kSckClosing;
  CancelPendingLookups();
  DestroySocket();
  reset_state();
}

void CSocketUnit::CancelPendingLookups() {
  modSocketUnit& module = socket_module();
  // The slots in the module go before the buffer they point to, otherwise a result arriving later
  // would be written to freed memory.
  for (const int task : pendingLookups_) {
    module.cancel_host_lookup(task);
    module.ForgetHostLookup(task);
  }
  pendingLookups_.clear();
  FreeLookupBuffer();
}

HostLookupBuffer* CSocketUnit::AllocLookupBuffer() {
  // The non-throwing form returns null when memory is short, which ResolveIfHostname turns into
  // its own error.
  lookupBuffer_.reset(new (std::nothrow) HostLookupBuffer());
  return lookupBuffer_.get();
}

void CSocketUnit::FreeLookupBuffer() { lookupBuffer_.reset(); }

QString CSocketUnit::GetLocalHostName() const {
  QString name;
  if (sockapi::host_name(&name) != 0) fail_last_error("GetLocalHostName");
  return name;
}

QString CSocketUnit::GetLocalIP() const {
  std::uint32_t address = 0;
  const int error = sockapi::resolve_now(GetLocalHostName(), &address);
  if (error != 0) fail_wsa(error, "GetLocalIP");
  return sockapi::dotted_text(address);
}

// Resolves in the calling thread, taking a numeric address as it is. An empty host gets
// kWsaEafnosupport, which SendBufferedDataUDP reports separately from a failed lookup. The address
// is meaningful only when error is 0.
CSocketUnit::Resolved CSocketUnit::LookupHostNow(const QString& host) {
  Resolved out;
  if (host.isEmpty()) {
    out.address = 1;
    out.error = kWsaEafnosupport;
    return out;
  }
  if (sockapi::parse_address(host, &out.address)) {
    out.text = host;
    return out;
  }
  out.error = sockapi::resolve_now(host, &out.address);
  if (out.error != 0) {
    out.address = 1;
  } else {
    out.text = sockapi::dotted_text(out.address);
  }
  return out;
}

int CSocketUnit::QueryBoundPort(int socket) {
  int port = 0;
  // Failure is -1 because 0 is itself a possible port value.
  if (sockapi::local_name(socket, nullptr, &port) != 0) return -1;
  return port;
}

bool CSocketUnit::BindInternal(const std::optional<Variant>& port, const std::optional<Variant>& address) {
  // An object already bound by Bind passes straight through, which lets Listen and SendData call
  // this unconditionally. state_ is not changed here; each caller sets the state that follows.
  if (state_ == kSckOpen) return true;

  int bindPort = localPort_;
  if (port) {
    double number = 0;
    if (!numeric_argument(*port, &number)) fail(kErrUnsupportedType, kTextUnsupportedType, "BindInternal");
    // The check sees the rounded number: 65535.4 passes as 65535, while 65535.5 becomes 65536 and
    // is refused.
    if (number < 0 || number > 65535) fail(kErrBadArgument, kTextBadArgument, "BindInternal");
    bindPort = static_cast<int>(number);
  }

  // Without an address: any local address, so that every network the machine
  // is on can be reached (the host name's first address is often loopback).
  std::uint32_t bindAddress = htonl(INADDR_ANY);
  QString addressText;
  const QString given = address ? argument_text(*address) : QString();
  if (!given.isEmpty()) {
    const Resolved resolved = LookupHostNow(given);
    if (resolved.error != 0) fail(kErrBadArgument, kTextInvalidArgument, "BindInternal");
    bindAddress = resolved.address;
    addressText = sockapi::dotted_text(resolved.address);
  }

  // The arguments are checked before this point, so a bad one is refused without creating a
  // socket.
  if (!SocketExists()) return false;
  if (sockapi::bind_to(socket_, bindAddress, bindPort) != 0) fail_last_error("BindInternal");

  localAddressText_ = addressText;
  // Port 0 lets the system choose. Its choice goes to boundPort_ and localPort_ is left alone: a
  // choice of 49152 does not become the requested port of the next bind.
  if (bindPort != 0) {
    localPort_ = bindPort;
  } else {
    boundPort_ = QueryBoundPort(socket_);
    if (boundPort_ == -1) {
      boundPort_ = 0;
      fail_last_error("BindInternal");
    }
  }
  return true;
}

void CSocketUnit::Bind(std::optional<Variant> localPort, std::optional<Variant> localIP) {
  if (state_ != kSckClosed) fail(kErrInvalidOperation, kTextInvalidOperation, "Bind");
  if (BindInternal(localPort, localIP)) state_ = kSckOpen;
}

void CSocketUnit::Connect(std::optional<Variant> remoteHost, std::optional<Variant> remotePort) {
  if (state_ != kSckClosed) fail(kErrInvalidOperation, kTextInvalidOperation, "Connect");
  // Arguments given here replace the stored host and port; omitted ones leave the properties in
  // force.
  if (remoteHost) remoteHost_ = argument_text(*remoteHost);
  if (remotePort) {
    double number = 0;
    if (!numeric_argument(*remotePort, &number)) fail(kErrUnsupportedType, kTextUnsupportedType, "Connect");
    if (number < 1 || number > 65535) fail(kErrBadArgument, kTextBadArgument, "Connect");
    remotePort_ = static_cast<int>(number);
  }
  if (!SocketExists()) return;
  // For UDP nothing is contacted: the socket is bound, and the destination is looked up at each
  // send.
  if (protocol_ == kSckUdpProtocol) {
    if (BindInternal()) state_ = kSckOpen;
    return;
  }
  const LookupResult resolved = ResolveIfHostname(remoteHost_);
  // started is also true when the lookup was refused, since the error has been reported by then
  // and no connect may follow.
  if (!resolved.started) ConnectToIP(resolved.address, 0);
}

CSocketUnit::LookupResult CSocketUnit::ResolveIfHostname(const QString& host) {
  LookupResult out;
  if (sockapi::parse_address(host, &out.address)) return out;
  state_ = kSckResolvingHost;
  HostLookupBuffer* buffer = AllocLookupBuffer();
  if (!buffer) {
    state_ = kSckError;
    fail(kErrOutOfMemory, kTextOutOfMemory, "ResolveIfHostname");
  }
  out.started = true;
  const int task = socket_module().StartHostLookup(host, buffer, this);
  if (task == 0) {
    FreeLookupBuffer();
    state_ = kSckError;
    raise_error(socket_module().LastError, "ResolveIfHostname");
    return out;
  }
  pendingLookups_.insert(task);
  return out;
}

void CSocketUnit::PostLookupResult(int task, int error) {
  // A result that arrives after the object was closed or moved on is ignored.
  if (state_ != kSckResolvingHost) return;
  pendingLookups_.erase(task);
  if (error != 0) {
    FreeLookupBuffer();
    ConnectToIP(1, error);
    return;
  }
  state_ = kSckHostResolved;
  std::uint32_t address = 1;
  // Only the first address is tried; the others do not serve as a fallback.
  if (lookupBuffer_ && !lookupBuffer_->addresses.empty()) address = lookupBuffer_->addresses.front();
  // The buffer is released before connecting because an Error handler may close the object and
  // start a new lookup, whose buffer must not be freed here.
  FreeLookupBuffer();
  ConnectToIP(address, 0);
}

void CSocketUnit::ConnectToIP(std::uint32_t address, int error) {
  if (error != 0) {
    state_ = kSckError;
    raise_error(error, "ConnectToIP");
    return;
  }
  if (!BindInternal()) return;
  // Set before the call, as FD_CONNECT is honoured only in this state. Immediate success and
  // would-block both leave it so, and the Connect event waits for that notification.
  state_ = kSckConnecting;
  if (sockapi::connect_to(socket_, address, remotePort_) != -1) return;
  const int failure = socket_module().LastError;
  if (failure == kWsaEwouldblock) return;
  if (failure == kWsaEaddrnotavail) fail_wsa(failure, "ConnectToIP");
  state_ = kSckError;
  raise_error(failure, "ConnectToIP");
}

void CSocketUnit::Listen() {
  if (state_ != kSckClosed && state_ != kSckOpen) fail(kErrInvalidOperation, kTextInvalidOperation, "Listen");
  if (!SocketExists()) return;
  if (!BindInternal()) return;
  if (sockapi::listen_on(socket_, kListenBacklog) != 0) fail_last_error("Listen");
  state_ = kSckListening;
}

// Serves two callers. The module's new holder adopts a fresh connection in the first part; an
// application object takes it over from the holder in the second.
void CSocketUnit::Accept(int requestID) {
  if (state_ != kSckClosed) fail(kErrInvalidOperation, kTextInvalidOperation, "Accept");
  modSocketUnit& module = socket_module();

  if (!module.IsAcceptedSocketHeld(requestID)) {
    // Only a connection that the dispatcher is handing to its holder may be
    // adopted; any other handle would be a socket of someone else.
    if (module.IsSocketRegistered(requestID) || requestID != module.socket_being_held()) {
      fail(kErrWrongState, kTextWrongState, "Accept");
    }
    socket_ = requestID;
    module.RawSocketHandle = requestID;
    protocol_ = kSckTcpProtocol;
    ProcessOptions();
    // Marks the holder: its destructor closes the socket only while it is still the registered
    // owner, and GetData works on it in whatever state it is.
    holdsAcceptedConnection_ = true;
    state_ = kSckConnected;
    module.RegisterSocket(requestID, this, false);
    return;
  }

  // The application takes a held connection. Its notifications come to this
  // object from here on, whatever fails below.
  const std::shared_ptr<CSocketUnit> holder = module.GetAcceptedSocketObject(requestID);
  // The owner changes before the holder can die, so that its destructor leaves the socket open.
  // The local pointer keeps the holder alive after the release, until its bytes and state are
  // copied below.
  module.ChangeSocketOwner(requestID, this);
  module.ReleaseAcceptedSocket(requestID);
  socket_ = requestID;
  module.RawSocketHandle = requestID;
  protocol_ = kSckTcpProtocol;
  ProcessOptions();

  std::uint32_t localAddress = 0;
  int localPort = 0;
  if (sockapi::local_name(requestID, &localAddress, &localPort) != 0) fail_last_error("Accept");
  boundPort_ = localPort;
  localAddressText_ = sockapi::dotted_text(localAddress);
  ReadPeerAddress(requestID);
  state_ = kSckConnected;

  // Bytes that came in before the takeover sit in the holder's buffer. They move here first, so
  // later data is appended behind them.
  if (holder && holder->BytesReceived() > 0) {
    Variant bytes{QByteArray()};
    holder->GetData(bytes);
    receiveBuffer_.append(bytes.to_bytes());
  }
  // No DataArrival has reached the application for these bytes, so it is raised now.
  if (!receiveBuffer_.is_empty() && !raise(events.DataArrival, receiveBuffer_.size())) return;
  // The close notification comes once and went to the holder, so it is repeated here, after the
  // data.
  if (holder && holder->State() == kSckClosing) {
    state_ = kSckClosing;
    raise(events.CloseSck);
  }
}

bool CSocketUnit::ReadPeerAddress(int socket) {
  std::uint32_t address = 0;
  int port = 0;
  if (sockapi::peer_name(socket, &address, &port) != 0) {
    // All three fields are cleared so that an earlier peer is not mistaken for this one.
    remotePort_ = 0;
    remoteHostIP_.clear();
    remoteHost_.clear();
    return false;
  }
  StorePeerAddress(address, port);
  return true;
}

void CSocketUnit::StorePeerAddress(std::uint32_t address, int port) {
  remotePort_ = port;
  remoteHostIP_ = sockapi::dotted_text(address);
  // The stored name belonged to an earlier destination and need not match the new address.
  remoteHost_.clear();
}

// --- data transfer ---

void CSocketUnit::ProcessOptions() {
  if (protocol_ == kSckUdpProtocol) {
    // Without this option the system refuses datagrams sent to a broadcast address.
    sockapi::set_int_option(socket_, SOL_SOCKET, SO_BROADCAST, 1);
    sendChunkSize_ = kMaxDatagram;
    receiveSize_ = kMaxDatagram;
    return;
  }
  int value = 0;
  if (sockapi::get_int_option(socket_, SOL_SOCKET, SO_RCVBUF, &value) != 0) fail_last_error("ProcessOptions");
  // At least 1, so that each receive asks for something; the chunk size below follows the same
  // rule.
  receiveSize_ = std::max(1, value);
  if (sockapi::get_int_option(socket_, SOL_SOCKET, SO_SNDBUF, &value) != 0) fail_last_error("ProcessOptions");
  sendChunkSize_ = std::max(1, value);
}

void CSocketUnit::SendData(const Variant& data) {
  if (protocol_ == kSckUdpProtocol) {
    if (!SocketExists()) return;
    if (!BindInternal()) return;
    state_ = kSckOpen;
  } else if (state_ != kSckConnected) {
    fail(kErrWrongState, kTextWrongState, "SendData");
  }
  QByteArray bytes;
  if (!variant_to_bytes(data, &bytes)) fail(kErrUnsupportedType, kTextUnsupportedType, "SendData");
  if (bytes.isEmpty()) return;
  // Bytes already waiting mean that an earlier send met a full socket. The new ones just join the
  // queue and go out in order on FD_WRITE.
  const bool wasEmpty = sendBuffer_.is_empty();
  sendBuffer_.append(bytes);
  if (wasEmpty) SendBufferNow();
}

void CSocketUnit::SendBufferNow() {
  if (protocol_ == kSckUdpProtocol) {
    SendBufferedDataUDP();
  } else {
    SendBufferedData();
  }
}

void CSocketUnit::SendBufferedData() {
  int total = 0;
  // With 10000 bytes queued and chunks of 4000, the sends are 4000, 4000 and 2000, followed by one
  // SendProgress(10000, 0) and SendComplete. If the socket blocks after the first,
  // SendProgress(4000, 6000) is raised and the count starts again at 0 on FD_WRITE. The loop
  // checks the buffer and socket_ again because a handler may queue more data or close the object.
  while (!sendBuffer_.is_empty() && socket_ != -1) {
    const int count = std::min(sendBuffer_.size(), sendChunkSize_);
    const int sent = sockapi::send_some(socket_, sendBuffer_.data(), count);
    if (sent != -1) {
      total += sent;
      if (sent >= sendBuffer_.size()) {
        sendBuffer_.clear();
        if (!raise(events.SendProgress, total, 0)) return;
        total = 0;
        if (!raise(events.SendComplete)) return;
      } else {
        sendBuffer_.drop(sent);
      }
      continue;
    }
    const int failure = socket_module().LastError;
    if (failure == kWsaEwouldblock) {
      // The rest goes on FD_WRITE.
      if (total >= 1) raise(events.SendProgress, total, sendBuffer_.size());
      return;
    }
    state_ = kSckError;
    raise_error(failure, "SendBufferedData");
    return;
  }
}

void CSocketUnit::SendBufferedDataUDP() {
  const Resolved destination = LookupHostNow(remoteHost_);
  if (destination.error != 0) {
    // Left in place, these bytes would make the next SendData believe that a send is pending, and
    // it would send nothing.
    sendBuffer_.clear();
    if (destination.error == kWsaEafnosupport) fail_wsa(kWsaEafnosupport, "SendBufferedDataUDP");
    fail(kErrBadArgument, kTextInvalidArgument, "SendBufferedDataUDP");
  }
  // The whole buffer goes as one datagram and leaves the buffer before the send, so a failure
  // leaves nothing queued.
  const QByteArray datagram = sendBuffer_.take(sendBuffer_.size());
  if (sockapi::send_datagram(socket_, datagram.constData(), static_cast<int>(datagram.size()), destination.address,
                             remotePort_) == -1) {
    state_ = kSckError;
    raise_error(socket_module().LastError, "SendBufferedDataUDP");
  }
}

int CSocketUnit::receive_arrived() {
  // Does the work of FD_READ on request. The result is 0 when nothing came, the buffer is full or
  // the object is not a connected TCP one; only a local is used after the event.
  if (protocol_ != kSckTcpProtocol || state_ != kSckConnected) return 0;
  const int got = RecvDataToBuffer();
  if (got > 0) raise(events.DataArrival, receiveBuffer_.size());
  return got;
}

int CSocketUnit::RecvDataToBuffer() {
  // With a limit of 65536 and 60000 bytes buffered, at most 5536 are read, even if receiveSize_ is
  // larger. What does not fit waits in the system.
  const int room = receiveLimit_ - receiveBuffer_.size();
  if (room <= 0) return 0;  // reading resumes when GetData makes room
  const int count = std::min(receiveSize_, room);
  if (static_cast<int>(scratch_.size()) < count) scratch_.resize(static_cast<size_t>(count));
  const int got = sockapi::receive(socket_, scratch_.data(), count, false);
  if (got < 0) {
    if (socket_module().LastError == kWsaEwouldblock) return 0;
    state_ = kSckError;
    fail_last_error("RecvDataToBuffer");
  }
  if (got > 0) receiveBuffer_.append(scratch_.data(), got);
  return got;
}

int CSocketUnit::DatagramSize() const {
  if (socket_ == -1) return 0;
  int count = 0;
  if (sockapi::pending_bytes(socket_, &count) != 0) return 0;
  return count;
}

void CSocketUnit::DropDatagram() {
  if (socket_ == -1) return;
  // Counted like a datagram taken by GetData, so that a drop made inside a DataArrival handler is
  // not followed by a second one in PostSocket.
  ++datagramsTaken_;
  char unused = 0;
  // Reading one byte is enough: the system discards the rest of a datagram that does not fit.
  sockapi::receive(socket_, &unused, 1, false);
}

int CSocketUnit::GetData(Variant& data, Variant* varType, Variant* maxLen) {
  return get_or_peek(data, varType, maxLen, false);
}

int CSocketUnit::PeekData(Variant& data, Variant* varType, Variant* maxLen) {
  return get_or_peek(data, varType, maxLen, true);
}

int CSocketUnit::GetData(QString& text) {
  // A stream socket's text is what the buffer holds, as GetData of a text
  // takes it, without the detour through typed values.
  if (protocol_ == kSckTcpProtocol) {
    if (!(state_ == kSckConnected || state_ == kSckClosing || holdsAcceptedConnection_)) {
      fail(kErrWrongState, kTextWrongState, "GetData");
    }
    if (receiveBuffer_.is_empty()) {
      text = QString();
      return 0;
    }
    // Needed by the signature only; TakeBytes reports errors for datagrams alone.
    int error = 0;
    const QByteArray bytes = TakeBytes(receiveBuffer_.size(), false, &error);
    text = platform::from_ansi(bytes);
    return static_cast<int>(bytes.size());
  }
  Variant data{QString()};
  Variant type{static_cast<std::int32_t>(kVbString)};
  const int taken = GetData(data, &type);
  text = data.to_text();
  return taken;
}

int CSocketUnit::get_or_peek(Variant& data, Variant* varType, Variant* maxLen, bool peek) {
  const char* operation = peek ? "PeekData" : "GetData";
  int available = 0;
  if (protocol_ == kSckUdpProtocol) {
    if (state_ != kSckOpen) fail(kErrWrongState, kTextWrongState, operation);
    available = DatagramSize();
    // With no datagram waiting, data is left as the caller passed it.
    if (available == 0) return 0;
  } else {
    // After the peer closed (state 8), what arrived before the close can
    // still be taken.
    const bool readable = state_ == kSckConnected || state_ == kSckClosing || (!peek && holdsAcceptedConnection_);
    if (!readable) fail(kErrWrongState, kTextWrongState, operation);
    available = receiveBuffer_.size();
  }
  if (maxLen) {
    double number = 0;
    // A length that is not numeric means no limit and is overwritten with the available count.
    // RecvData relies on the length being numeric and not negative from here on.
    if (!numeric_argument(*maxLen, &number)) {
      *maxLen = Variant(static_cast<std::int32_t>(available));
    } else if (number < 0) {
      fail(kErrBadArgument, kTextBadArgument, operation);
    }
  }
  return RecvData(data, peek, varType, maxLen);
}

int CSocketUnit::RecvData(Variant& data, bool peek, Variant* varType, Variant* maxLen) {
  const int available = protocol_ == kSckUdpProtocol ? DatagramSize() : receiveBuffer_.size();

  int type = kVbByteArray;
  // The type of a value already in data wins and is written back to varType. Otherwise varType
  // decides, and without it the result is a byte array.
  if (!data.is_empty()) {
    type = data.type();
    if (varType) *varType = Variant(static_cast<std::int32_t>(type));
  } else if (!varType) {
    type = kVbByteArray;
  } else {
    double number = 0;
    type = numeric_argument(*varType, &number) ? static_cast<int>(number) : kVbEmpty;
  }

  // A negative size marks an unsupported type, 0 a type of variable length, and a positive size
  // the exact number of bytes needed.
  const int fixedSize = fixed_size_of(type);
  if (fixedSize < 0) fail(kErrUnsupportedType, kTextUnsupportedType, "RecvData");

  int error = 0;
  int taken = 0;
  if (fixedSize == 0) {
    int count = available;
    bool empty = available == 0;
    if (maxLen) {
      double number = 0;
      numeric_argument(*maxLen, &number);
      // Capped at the largest int, because converting a larger double to int is undefined. With
      // 500 bytes available, a length of 200 takes 200.
      const double limit = std::min<double>(number, 2147483647.0);
      if (limit == 0 || available == 0) {
        empty = true;
      } else {
        count = static_cast<int>(std::min<double>(available, limit));
      }
      if (empty) {
        data = type == kVbString ? Variant(QString()) : Variant(QByteArray());
        // A length of 0 on a UDP socket still uses up the datagram and is reported as a message
        // that did not fit.
        if (protocol_ == kSckUdpProtocol) {
          DropDatagram();
          fail_wsa(kWsaEmsgsize, "RecvData");
        }
        return 0;
      }
    }
    if (empty) {
      data = type == kVbString ? Variant(QString()) : Variant(QByteArray());
      return 0;
    }
    const QByteArray bytes = TakeBytes(count, peek, &error);
    data = variant_from_bytes(type, bytes);
    taken = static_cast<int>(bytes.size());
  } else {
    // Too few bytes are left where they are: with 3 available for a 4-byte type the result is 0,
    // and a later call can take all 4.
    if (available < fixedSize) return 0;
    const QByteArray bytes = TakeBytes(fixedSize, peek, &error);
    if (bytes.size() < fixedSize) {
      if (error != 0) fail_wsa(error, "RecvData");
      return 0;
    }
    data = variant_from_bytes(type, bytes);
    taken = fixedSize;
  }
  // Thrown after data is filled: taking 40 bytes of a 100-byte datagram leaves those 40 in data
  // and then raises kWsaEmsgsize.
  if (error != 0) fail_wsa(error, "RecvData");
  return taken;
}

QByteArray CSocketUnit::TakeBytes(int count, bool peek, int* error) {
  *error = 0;
  if (protocol_ != kSckUdpProtocol) {
    if (peek) return receiveBuffer_.peek(count);
    QByteArray bytes = receiveBuffer_.take(count);
    // Taking bytes makes room, so reading that had paused at the receive limit can go on.
    if (!bytes.isEmpty() && socket_ != -1) socket_module().resume_reading(socket_);
    return bytes;
  }
  QByteArray bytes(count, '\0');
  std::uint32_t from = 0;
  int fromPort = 0;
  bool truncated = false;
  const int got = sockapi::receive_from(socket_, bytes.data(), count, peek, &from, &fromPort, &truncated);
  if (got < 0) {
    *error = socket_module().LastError;
    return QByteArray();
  }
  bytes.resize(got);
  // Tells PostSocket that the handler consumed the datagram; a peek leaves it in the system and
  // does not count.
  if (!peek) ++datagramsTaken_;
  if (truncated) *error = kWsaEmsgsize;
  // Done for a peek as well, so the sender's address is known before the datagram is taken.
  StorePeerAddress(from, fromPort);
  return bytes;
}

}  // namespace pellam
