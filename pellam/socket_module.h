#pragma once
// modSocketUnit: the process-wide half of the socket component. It counts the
// live socket objects, keeps the registries that tell which object owns which
// socket, pending host lookup and held accepted connection, and dispatches
// socket readiness (Qt socket notifiers) and host lookup results (QHostInfo)
// to the owning object as the component's notifications. It also holds
// RawSocketHandle, the copy of the current socket handle that the loader's raw
// packet sender uses.
//
// Everything runs on the one GUI thread; notifications are handled while that
// thread runs its event loop (or processEvents).

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class QSocketNotifier;

namespace pellam {

class CSocketUnit;

// Message numbers of the two notifications and the socket events.
enum : int {
  kLookupMessage = 2048,  // wParam = lookup task, high 16 bits of lParam = error
  kSocketMessage = 2049,  // wParam = socket, low 16 bits = event, high 16 bits = error
};
enum : int {
  FD_READ = 1,
  FD_WRITE = 2,
  FD_ACCEPT = 8,
  FD_CONNECT = 16,
  FD_CLOSE = 32,
};

// Where a host lookup leaves its result: the IPv4 addresses in network order.
struct HostLookupBuffer {
  std::vector<std::uint32_t> addresses;
};

class modSocketUnit {
 public:
  modSocketUnit();
  ~modSocketUnit();
  modSocketUnit(const modSocketUnit&) = delete;
  modSocketUnit& operator=(const modSocketUnit&) = delete;

  // The handle of the socket last created or accepted by a socket object, -1
  // when there is none.
  int RawSocketHandle = -1;

  // Shows a message box (text, title, OK only). Unset: the text goes to the
  // log. The program installs its own message-box interface here.
  std::function<void(const QString& text, const QString& title)> ShowMessageBox;

  // Life of the socket objects.
  int InitiateProcesses();
  int FinalizeProcesses();
  bool started() const { return started_; }
  int reference_count() const { return referenceCount_; }

  // Socket registry. wantEvents false registers a connection accepted on a
  // listening socket: it is already connected and gets its notifications at
  // once.
  bool RegisterSocket(int socket, CSocketUnit* owner, bool wantEvents);
  void UnregisterSocket(int socket);
  bool IsSocketRegistered(int socket) const;
  CSocketUnit* socket_owner(int socket) const;
  void ChangeSocketOwner(int socket, CSocketUnit* owner);
  // True while at least one socket is registered.
  bool dispatcher_exists() const { return !sockets_.empty(); }

  // Host lookups: the result goes into `buffer`, then to the owner's
  // notification. Returns the task (never 0 on success), 0 when refused.
  int StartHostLookup(const QString& host, HostLookupBuffer* buffer, CSocketUnit* owner);
  void cancel_host_lookup(int task);
  void ForgetHostLookup(int task);
  bool is_lookup_pending(int task) const { return lookups_.count(task) != 0; }

  // Connections accepted on a listening socket, held until the application
  // takes them with Accept.
  void HoldAcceptedSocket(int socket);
  bool IsAcceptedSocketHeld(int socket) const;
  std::shared_ptr<CSocketUnit> GetAcceptedSocketObject(int socket) const;
  void ReleaseAcceptedSocket(int socket);
  // The socket being handed to a new holder, -1 otherwise.
  int socket_being_held() const { return handingOver_; }

  static QString GetErrorDescription(int code);

  // Sends bytes on RawSocketHandle with one send call, never raising SIGPIPE.
  // Returns 0 (with *sent the count taken, which may be short) or the
  // Windows Sockets error code.
  int send_raw(const char* data, int length, int* sent = nullptr);

  // The Windows Sockets code of the last failed socket call.
  int LastError = 0;

  // Bookkeeping of the socket layer (socket_api.cpp): which notifications a
  // socket can produce next.
  void note_connect_started(int socket);
  void note_listening(int socket);
  void note_received(int socket);      // recv, recvfrom or accept was called
  void note_send_blocked(int socket);  // a send would block: FD_WRITE when writable
  void resume_reading(int socket);     // the receive buffer has room again

 private:
  struct Slot;
  struct Lookup {
    CSocketUnit* owner;
    HostLookupBuffer* buffer;
  };

  QObject* context();
  Slot* find_slot(int socket, std::uint64_t serial);
  void arm_read(Slot& slot);
  void disarm_read(Slot& slot);
  void set_write(Slot& slot, bool enabled);
  void retire(QSocketNotifier* notifier);
  void flush_retired(QSocketNotifier* keep = nullptr);
  void on_readable(int socket, std::uint64_t serial, QSocketNotifier* self);
  void on_writable(int socket, std::uint64_t serial, QSocketNotifier* self);
  void on_lookup_done(int task, int error, const std::vector<std::uint32_t>& addresses);
  void deliver(int socket, int event, int error);
  void dispatch(CSocketUnit& owner, int message, int wParam, int lParam);

  bool started_ = false;
  int referenceCount_ = 0;
  std::map<int, std::unique_ptr<Slot>> sockets_;
  std::map<int, std::shared_ptr<CSocketUnit>> held_;
  std::map<int, Lookup> lookups_;
  std::unique_ptr<QObject> context_;
  std::vector<QSocketNotifier*> retired_;
  int dispatchDepth_ = 0;
  std::uint64_t nextSerial_ = 1;
  int handingOver_ = -1;
};

// The process-wide socket state.
modSocketUnit& socket_module();

}  // namespace pellam
