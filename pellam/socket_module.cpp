#include "pellam/socket_module.h"

#include "pellam/socket_api.h"
#include "pellam/socket_errors.h"
#include "pellam/socket_unit.h"

#include <QEvent>
#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QtEndian>

#include <sys/socket.h>

#include <cerrno>
#include <exception>

namespace pellam {

namespace {

// A socket notifier that calls a function when the socket is ready.
class ReadyNotifier final : public QSocketNotifier {
 public:
  ReadyNotifier(int socket, Type type, std::function<void(QSocketNotifier*)> onReady)
      : QSocketNotifier(socket, type), onReady_(std::move(onReady)) {
    setEnabled(false);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::SockAct) {
      const std::function<void(QSocketNotifier*)> call = onReady_;
      call(this);
      return true;
    }
    return QSocketNotifier::event(e);
  }

 private:
  std::function<void(QSocketNotifier*)> onReady_;
};

bool is_listening(int socket) {
  int value = 0;
  socklen_t length = sizeof value;
  return ::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) == 0 && value != 0;
}

bool is_datagram(int socket) {
  int value = 0;
  socklen_t length = sizeof value;
  return ::getsockopt(socket, SOL_SOCKET, SO_TYPE, &value, &length) == 0 && value == SOCK_DGRAM;
}

}  // namespace

// One registered socket. Read notifications behave as the component expects
// them: after FD_READ or FD_ACCEPT the next one comes only once the socket has
// been read from or accepted on again (or the receive buffer has room again);
// FD_WRITE comes once after a send that would have blocked; FD_CONNECT and
// FD_CLOSE come once.
struct modSocketUnit::Slot {
  int socket = -1;
  std::uint64_t serial = 0;
  CSocketUnit* owner = nullptr;
  bool udp = false;
  bool readActive = false;  // the socket is listening, connected or a datagram socket
  bool listening = false;
  // The component waits for the next read notification. The notifier itself
  // is switched off only when it reports a socket nobody waits on: a read
  // that follows every notification (a reply taken at once) then costs no
  // switching of the message loop's watches.
  bool readArmed = false;
  bool closeSeen = false;
  bool connectPending = false;
  bool writeWanted = false;
  QSocketNotifier* reader = nullptr;
  QSocketNotifier* writer = nullptr;
};

modSocketUnit::modSocketUnit() = default;

modSocketUnit::~modSocketUnit() {
  for (auto& entry : sockets_) {
    retire(entry.second->reader);
    retire(entry.second->writer);
  }
  sockets_.clear();
  dispatchDepth_ = 0;
  flush_retired();
}

modSocketUnit& socket_module() {
  static modSocketUnit state;
  return state;
}

QObject* modSocketUnit::context() {
  if (!context_) context_ = std::make_unique<QObject>();
  return context_.get();
}

int modSocketUnit::InitiateProcesses() {
  ++referenceCount_;
  if (!started_) started_ = true;
  return 0;
}

int modSocketUnit::FinalizeProcesses() {
  --referenceCount_;
  if (started_ && referenceCount_ <= 0) {
    referenceCount_ = 0;
    lookups_.clear();
    started_ = false;
  }
  return 0;
}

bool modSocketUnit::RegisterSocket(int socket, CSocketUnit* owner, bool wantEvents) {
  if (dispatchDepth_ == 0) flush_retired();
  if (sockets_.count(socket)) {
    sockets_[socket]->owner = owner;
    return true;
  }
  auto slot = std::make_unique<Slot>();
  slot->socket = socket;
  slot->serial = nextSerial_++;
  slot->owner = owner;
  slot->udp = is_datagram(socket);
  slot->listening = !slot->udp && is_listening(socket);
  const std::uint64_t serial = slot->serial;
  // The socket comes from the notifier: a handler of two words is copied
  // without an allocation for every notification.
  slot->reader = new ReadyNotifier(socket, QSocketNotifier::Read, [this, serial](QSocketNotifier* self) {
    on_readable(static_cast<int>(self->socket()), serial, self);
  });
  slot->writer = new ReadyNotifier(socket, QSocketNotifier::Write, [this, serial](QSocketNotifier* self) {
    on_writable(static_cast<int>(self->socket()), serial, self);
  });
  Slot& placed = *slot;
  sockets_[socket] = std::move(slot);
  // A datagram socket reads at once; a connection accepted on a listening
  // socket is connected already; a stream socket waits for connect or listen.
  if (placed.udp || !wantEvents) {
    placed.readActive = true;
    arm_read(placed);
  }
  return true;
}

void modSocketUnit::UnregisterSocket(int socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return;
  retire(it->second->reader);
  retire(it->second->writer);
  sockets_.erase(it);
  if (dispatchDepth_ == 0) flush_retired();
}

bool modSocketUnit::IsSocketRegistered(int socket) const { return sockets_.count(socket) != 0; }

CSocketUnit* modSocketUnit::socket_owner(int socket) const {
  auto it = sockets_.find(socket);
  return it == sockets_.end() ? nullptr : it->second->owner;
}

void modSocketUnit::ChangeSocketOwner(int socket, CSocketUnit* owner) {
  auto it = sockets_.find(socket);
  if (it != sockets_.end()) it->second->owner = owner;
}

int modSocketUnit::StartHostLookup(const QString& host, HostLookupBuffer* buffer, CSocketUnit* owner) {
  const int task = QHostInfo::lookupHost(host, context(), [this](const QHostInfo& info) {
    std::vector<std::uint32_t> addresses;
    for (const QHostAddress& address : info.addresses()) {
      if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        addresses.push_back(qToBigEndian(address.toIPv4Address()));
      }
    }
    int error = 0;
    if (info.error() == QHostInfo::HostNotFound) {
      error = kWsaHostNotFound;
    } else if (info.error() != QHostInfo::NoError) {
      error = kWsaNoRecovery;
    } else if (addresses.empty()) {
      error = kWsaNoData;
    }
    on_lookup_done(info.lookupId(), error, addresses);
  });
  if (task <= 0) {
    LastError = kWsaNoRecovery;
    return 0;
  }
  lookups_[task] = Lookup{owner, buffer};
  return task;
}

// The lookup itself runs to its end (a running system lookup cannot be
// stopped); its result is dropped because its slot is freed.
void modSocketUnit::cancel_host_lookup(int task) { lookups_.erase(task); }

void modSocketUnit::ForgetHostLookup(int task) { lookups_.erase(task); }

void modSocketUnit::on_lookup_done(int task, int error, const std::vector<std::uint32_t>& addresses) {
  auto it = lookups_.find(task);
  if (it == lookups_.end()) return;  // cancelled, or its object is gone
  const Lookup lookup = it->second;
  // The slot is freed at completion, so no later message can reach an object
  // that has gone meanwhile.
  lookups_.erase(it);
  if (lookup.buffer) lookup.buffer->addresses = addresses;
  const int lParam = static_cast<int>(static_cast<std::uint32_t>(error & 0xFFFF) << 16);
  dispatch(*lookup.owner, kLookupMessage, task, lParam);
}

// Failures inside a notification end its handling and reach nobody; what is
// not the component's own is logged.
void modSocketUnit::dispatch(CSocketUnit& owner, int message, int wParam, int lParam) {
  ++dispatchDepth_;
  try {
    owner.WndProc(0, message, wParam, lParam);
  } catch (const SocketError&) {
  } catch (const std::exception& e) {
    qWarning("socket event handler failed: %s", e.what());
  } catch (...) {
    qWarning("socket event handler failed");
  }
  --dispatchDepth_;
}

void modSocketUnit::HoldAcceptedSocket(int socket) {
  handingOver_ = socket;
  std::shared_ptr<CSocketUnit> holder;
  try {
    holder = std::make_shared<CSocketUnit>();
    holder->Accept(socket);
  } catch (...) {
    handingOver_ = -1;
    throw;
  }
  handingOver_ = -1;
  held_[socket] = std::move(holder);
}

bool modSocketUnit::IsAcceptedSocketHeld(int socket) const { return held_.count(socket) != 0; }

std::shared_ptr<CSocketUnit> modSocketUnit::GetAcceptedSocketObject(int socket) const {
  auto it = held_.find(socket);
  return it == held_.end() ? nullptr : it->second;
}

void modSocketUnit::ReleaseAcceptedSocket(int socket) {
  auto it = held_.find(socket);
  if (it == held_.end()) return;
  std::shared_ptr<CSocketUnit> last = std::move(it->second);
  held_.erase(it);
  last.reset();  // may end the holder; the map is consistent by now
}

QString modSocketUnit::GetErrorDescription(int code) { return wsa_error_text(code); }

int modSocketUnit::send_raw(const char* data, int length, int* sent) {
  if (sent) *sent = 0;
  if (RawSocketHandle == -1) return kWsaEnotsock;
  if (length <= 0) return 0;
  const int result = sockapi::send_some(RawSocketHandle, data, length);
  if (result < 0) return LastError;
  if (sent) *sent = result;
  return 0;
}

modSocketUnit::Slot* modSocketUnit::find_slot(int socket, std::uint64_t serial) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end() || it->second->serial != serial) return nullptr;
  return it->second.get();
}

void modSocketUnit::arm_read(Slot& slot) {
  if (!slot.readActive || slot.closeSeen || !slot.reader) return;
  slot.readArmed = true;
  if (!slot.reader->isEnabled()) slot.reader->setEnabled(true);
}

// After a notification: none follows until the socket is read from again.
// A socket that is closed or failed stays readable for good, so its
// notifier goes off at once.
void modSocketUnit::disarm_read(Slot& slot) {
  slot.readArmed = false;
  if (slot.reader && slot.closeSeen) slot.reader->setEnabled(false);
}

void modSocketUnit::set_write(Slot& slot, bool enabled) {
  if (slot.writer) slot.writer->setEnabled(enabled);
}

void modSocketUnit::note_connect_started(int socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return;
  it->second->connectPending = true;
  set_write(*it->second, true);
}

void modSocketUnit::note_listening(int socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return;
  it->second->readActive = true;
  it->second->listening = true;
  arm_read(*it->second);
}

void modSocketUnit::note_received(int socket) {
  auto it = sockets_.find(socket);
  if (it != sockets_.end()) arm_read(*it->second);
}

void modSocketUnit::resume_reading(int socket) { note_received(socket); }

void modSocketUnit::note_send_blocked(int socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return;
  it->second->writeWanted = true;
  set_write(*it->second, true);
}

void modSocketUnit::on_readable(int socket, std::uint64_t serial, QSocketNotifier* self) {
  if (dispatchDepth_ == 0) flush_retired(self);
  Slot* slot = find_slot(socket, serial);
  if (!slot) return;
  if (!slot->readArmed) {
    // Readable while nobody waits: quiet until the next read.
    if (slot->reader) slot->reader->setEnabled(false);
    return;
  }
  int event = 0;
  int error = 0;
  if (slot->udp || slot->listening) {
    event = slot->udp ? FD_READ : FD_ACCEPT;
    disarm_read(*slot);
  } else {
    char probe = 0;
    const ssize_t got = ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
      event = FD_READ;
      disarm_read(*slot);
    } else if (got == 0) {
      event = FD_CLOSE;
      slot->closeSeen = true;
      disarm_read(*slot);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      return;
    } else {
      event = FD_CLOSE;
      error = wsa_from_errno(errno);
      slot->closeSeen = true;
      disarm_read(*slot);
    }
  }
  deliver(socket, event, error);
}

void modSocketUnit::on_writable(int socket, std::uint64_t serial, QSocketNotifier* self) {
  if (dispatchDepth_ == 0) flush_retired(self);
  Slot* slot = find_slot(socket, serial);
  if (!slot) return;
  if (slot->connectPending) {
    int soError = 0;
    socklen_t length = sizeof soError;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
    slot->connectPending = false;
    set_write(*slot, slot->writeWanted);
    if (soError == 0) {
      slot->readActive = true;
      arm_read(*slot);
    }
    deliver(socket, FD_CONNECT, wsa_from_errno(soError));
    return;
  }
  set_write(*slot, false);
  if (!slot->writeWanted) return;
  slot->writeWanted = false;
  deliver(socket, FD_WRITE, 0);
}

void modSocketUnit::deliver(int socket, int event, int error) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end() || !it->second->owner) return;
  CSocketUnit* owner = it->second->owner;
  const int lParam =
      static_cast<int>((static_cast<std::uint32_t>(error & 0xFFFF) << 16) | static_cast<std::uint32_t>(event & 0xFFFF));
  dispatch(*owner, kSocketMessage, socket, lParam);
}

// A notifier that is no longer wanted is disabled at once (so a new notifier
// for a reused socket number can take its place) and deleted only outside any
// notification, never while it may be delivering one.
void modSocketUnit::retire(QSocketNotifier* notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  retired_.push_back(notifier);
}

void modSocketUnit::flush_retired(QSocketNotifier* keep) {
  std::vector<QSocketNotifier*> doomed;
  doomed.swap(retired_);
  for (QSocketNotifier* notifier : doomed) {
    if (notifier == keep) {
      retired_.push_back(notifier);
    } else {
      delete notifier;
    }
  }
}

}  // namespace pellam
