#pragma once
// CSocketUnit: one IPv4 socket, TCP or UDP, in non-blocking mode, that reports
// to its owner through events. Failed calls throw SocketError (number,
// description, source "CSocketUnit." + operation); failures that happen while
// a notification is handled reach the owner only through the Error event.
//
// Notifications are handled when the thread runs its Qt event loop (or
// QCoreApplication::processEvents); events are raised synchronously from
// there and from inside member calls. Handlers may call members of the same
// object, and may even destroy it.
//
// Typical client use:
//   CSocketUnit link;
//   link.events.DataArrival = [&](int) { QString text; link.GetData(text); ... };
//   link.Connect("192.168.1.20", "5000");        // state 6, then 7 on success
//   ... run the event loop until link.State() == sckConnected ...
//   link.SendData(QStringLiteral("request\r\n"));  // text goes out as ANSI bytes
//   socket_module().send_raw(bytes, length, &sent);  // raw bytes on the same socket
//   link.CloseSck();

#include "pellam/socket_buffers.h"
#include "pellam/socket_errors.h"
#include "pellam/socket_module.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace pellam {

// Values of State.
enum SocketState : int {
  kSckClosed = 0,
  kSckOpen = 1,
  kSckListening = 2,
  kSckResolvingHost = 4,
  kSckHostResolved = 5,
  kSckConnecting = 6,
  kSckConnected = 7,
  kSckClosing = 8,
  kSckError = 9,
};

// Values of Protocol.
enum SocketProtocol : int {
  kSckTcpProtocol = 0,
  kSckUdpProtocol = 1,
};

class CSocketUnit {
 public:
  // The events, in their order. Unset events are not raised.
  struct Events {
    std::function<void()> CloseSck;
    std::function<void()> Connect;
    std::function<void(int requestID)> ConnectionRequest;
    std::function<void(int bytesTotal)> DataArrival;
    // Raised with sCode 0, HelpFile empty, HelpContext 0 and CancelDisplay
    // true; a handler that sets CancelDisplay to false gets a message box with
    // the description as text and the source as title.
    std::function<void(int Number, QString& Description, int sCode, const QString& Source, const QString& HelpFile,
                       int HelpContext, bool& CancelDisplay)>
        Error;
    std::function<void()> SendComplete;
    std::function<void(int bytesSent, int bytesRemaining)> SendProgress;
  };
  Events events;

  // Received bytes held for the owner, TCP: reading from the socket pauses
  // while this many bytes wait for GetData.
  static constexpr int kDefaultReceiveLimit = 1 << 20;

  CSocketUnit();
  ~CSocketUnit();
  CSocketUnit(const CSocketUnit&) = delete;
  CSocketUnit& operator=(const CSocketUnit&) = delete;

  // Notification entry, called by the dispatcher: message 2048 (lookup done,
  // wParam = task, error in the high 16 bits of lParam) and 2049 (socket
  // event in the low 16 bits, error in the high 16 bits).
  void WndProc(int hwnd, int uMsg, int wParam, int lParam);

  int RemotePort() const { return remotePort_; }
  void set_remote_port(int lngPort);
  QString RemoteHost() const { return remoteHost_; }
  void set_remote_host(const QString& strHost);
  QString RemoteHostIP() const { return remoteHostIP_; }
  int LocalPort() const { return boundPort_ != 0 ? boundPort_ : localPort_; }
  void set_local_port(int lngPort);
  int State() const { return state_; }
  QString LocalHostName() const;
  QString LocalIP() const;
  int BytesReceived() const;
  int SocketHandle() const { return socket_; }
  QString Tag() const { return tag_; }
  void set_tag(const QString& strTag) { tag_ = strTag; }
  int Protocol() const { return protocol_; }
  void set_protocol(int enmProtocol);
  int receive_limit() const { return receiveLimit_; }
  void set_receive_limit(int bytes);

  void CloseSck();
  // RemoteHost: name or dotted address; RemotePort: a number or numeric text.
  void Connect(std::optional<Variant> remoteHost = std::nullopt, std::optional<Variant> remotePort = std::nullopt);
  // Without an address the socket is bound to any local address.
  void Bind(std::optional<Variant> localPort = std::nullopt, std::optional<Variant> localIP = std::nullopt);
  void SendData(const Variant& data);
  // Takes received bytes into `data`; see RecvData for the rules. Returns the
  // number of bytes taken.
  int GetData(Variant& data, Variant* varType = nullptr, Variant* maxLen = nullptr);
  int PeekData(Variant& data, Variant* varType = nullptr, Variant* maxLen = nullptr);
  // GetData into a text (type 8): everything received, as ANSI text.
  int GetData(QString& text);
  // Takes what has arrived on a connected TCP socket at once, as a read
  // notification does (DataArrival is raised), without waiting for the
  // message loop to deliver one; 0 when nothing has arrived.
  int receive_arrived();
  void Listen();
  void Accept(int requestID);

 private:
  struct LookupResult {
    bool started = false;  // a lookup is running; no address yet
    std::uint32_t address = 0;
  };
  struct Resolved {
    std::uint32_t address = 0;
    QString text;
    int error = 0;
  };

  void DestroySocket();
  bool SocketExists();
  void PostLookupResult(int task, int error);
  void PostSocket(int event, int error);
  void ConnectToIP(std::uint32_t address, int error);
  bool BindInternal(const std::optional<Variant>& port = std::nullopt,
                    const std::optional<Variant>& address = std::nullopt);
  HostLookupBuffer* AllocLookupBuffer();
  void FreeLookupBuffer();
  QString GetLocalHostName() const;
  QString GetLocalIP() const;
  LookupResult ResolveIfHostname(const QString& host);
  static Resolved LookupHostNow(const QString& host);
  static int QueryBoundPort(int socket);
  void SendBufferNow();
  void SendBufferedDataUDP();
  void SendBufferedData();
  int RecvDataToBuffer();
  void ProcessOptions();
  int RecvData(Variant& data, bool peek, Variant* varType, Variant* maxLen);
  QByteArray TakeBytes(int count, bool peek, int* error);
  void CancelPendingLookups();
  bool ReadPeerAddress(int socket);
  void StorePeerAddress(std::uint32_t address, int port);
  int DatagramSize() const;
  void DropDatagram();

  int get_or_peek(Variant& data, Variant* varType, Variant* maxLen, bool peek);
  void accept_incoming();
  void reset_state();
  [[noreturn]] void fail(int number, const QString& description, const char* operation) const;
  [[noreturn]] void fail_wsa(int number, const char* operation) const;
  [[noreturn]] void fail_last_error(const char* operation) const;
  // Raising an event answers false when the object did not survive it.
  bool raise_error(int number, const char* operation);
  template <typename F, typename... Args>
  bool raise(const F& handler, Args... args);

  int socket_ = -1;
  int state_ = kSckClosed;
  QString tag_;
  QString remoteHost_;
  int remotePort_ = 0;
  QString remoteHostIP_;
  int localPort_ = 0;
  int boundPort_ = 0;
  QString localAddressText_;
  int protocol_ = kSckTcpProtocol;
  std::unique_ptr<HostLookupBuffer> lookupBuffer_;
  int sendChunkSize_ = 0;
  int receiveSize_ = 0;
  ByteQueue sendBuffer_;
  ByteQueue receiveBuffer_;
  int receiveLimit_ = kDefaultReceiveLimit;
  std::vector<char> scratch_;
  int datagramsTaken_ = 0;
  bool holdsAcceptedConnection_ = false;
  std::set<int> pendingLookups_;
  std::shared_ptr<char> alive_;
};

}  // namespace pellam
