// Pellam's link to the machine and the device text protocol: the
// connection, the requests sent, the replies taken line by line and the
// waits for them, the command line's playback commands.

#include "pellam/loader.h"

#include "common/kx_requests.h"
#include "common/strings.h"
#include "pellam/socket_unit.h"

#include <QDateTime>

#include <algorithm>

namespace pellam {

namespace {

// The pending reply text reads a CR as the end of a line ("|"); LF and NUL
// are dropped. One pass, and none that copies when there is nothing to mark.
void mark_line_ends(QString& text) {
  const int n = text.size();
  const QChar* read = text.constData();
  int i = 0;
  while (i < n && read[i] != QLatin1Char('\r') && read[i] != QLatin1Char('\n') && !read[i].isNull()) ++i;
  if (i == n) return;
  QChar* chars = text.data();
  int kept = i;
  for (; i < n; ++i) {
    const QChar c = chars[i];
    if (c == QLatin1Char('\n') || c.isNull()) continue;
    chars[kept++] = c == QLatin1Char('\r') ? QLatin1Char('|') : c;
  }
  text.truncate(kept);
}

}  // namespace

void Loader::ConnectLink() {
  rs_.ErrorCode = kNoLoadError;
  rs_.PendingText.clear();
  rs_.LastLine.clear();
  rs_.ReceiveBuffer.clear();
  ignoring_failure([&] { socket_->CloseSck(); });
  const QString& host = options_.LinkHost;
  const QString& port = options_.LinkPort;
  int number = 0;
  QString description;
  bool raised = false;
  try {
    socket_->set_remote_port(static_cast<int>(common::leading_number(port)));
    socket_->set_remote_host(host);
    socket_->set_local_port(0);
    if (options_.UseTcp) {
      socket_->set_protocol(kSckTcpProtocol);
      socket_->Connect(host, port);
    } else {
      socket_->set_protocol(kSckUdpProtocol);
      socket_->Bind(port);
    }
  } catch (const SocketError& e) {
    raised = true;
    number = e.number();
    description = e.description();
  } catch (const std::exception& e) {
    raised = true;
    description = QString::fromLocal8Bit(e.what());
  }
  rs_.ErrorCode = kSocketError;
  if (!raised) {
    const qint64 until = now() + 1000;
    for (;;) {
      if (socket_->State() == kSckConnected) {
        rs_.ErrorCode = kNoLoadError;
        return;
      }
      if (now() >= until) break;
      wait_for_events(static_cast<int>(std::min<qint64>(until - now(), 10)));
    }
  }
  if (!(options_.AutoStart && options_.ExitWhenDone)) {
    boxes_.inform(msg(kMsgIpLinkFailure) + QStringLiteral(" - ") + host + QLatin1Char(':') + port +
                      (options_.UseTcp ? QStringLiteral(" TCP") : QStringLiteral(" UDP")) + QStringLiteral(" - ") +
                      QString::number(number) + QStringLiteral(" - ") + description,
                  msg(kMsgCommunicationFailure));
  }
}

void Loader::Disconnect() {
  if (socket_) ignoring_failure([&] { socket_->CloseSck(); });
}

void Loader::SendStrMV5(const QString& request) {
  ShowLog(QStringLiteral("(sent) ") + request, 1);
  ShowLog(QStringLiteral("(sent ") + QString::number(request.size()) + QStringLiteral(") ") + HexDump(request), 2);
  files_->WriteLog(QStringLiteral("(sent") + QString::number(request.size()) + QStringLiteral(") ") +
                   HexDump(request.left(16)));
  ignoring_failure([&] { socket_->SendData(Variant(request)); });
}

void Loader::DataArrival() {
  QString text;
  ignoring_failure([&] { socket_->GetData(text); });
  if (rs_.ReceiveBuffer.isEmpty()) {
    rs_.ReceiveBuffer.swap(text);
  } else {
    rs_.ReceiveBuffer += text;
  }
  ParseReplies();
}

void Loader::poll() {
  if (rs_.ReceiveBuffer.isEmpty() && socket_) {
    QString text;
    // With nothing buffered there is nothing to take (the transfer loop
    // polls once per pass).
    ignoring_failure([&] {
      if (socket_->State() == kSckConnected && socket_->BytesReceived() > 0) socket_->GetData(text);
    });
    rs_.ReceiveBuffer = text;
  }
  ParseReplies();
}

void Loader::ParseReplies() {
  if (parsing_) return;
  // Nothing received and nothing pending: no line to take (the transfer loop
  // polls once per pass).
  if (rs_.ReceiveBuffer.isEmpty() && rs_.PendingText.isEmpty()) return;
  parsing_ = true;
  if (rs_.PendingText.isEmpty()) {
    rs_.PendingText.swap(rs_.ReceiveBuffer);
  } else {
    rs_.PendingText += rs_.ReceiveBuffer;
  }
  rs_.ReceiveBuffer.clear();
  QString& pending = rs_.PendingText;
  mark_line_ends(pending);
  const int bar = pending.indexOf(QLatin1Char('|'));
  // Outside a transfer a line waits until the one before it was taken.
  if (bar >= 0 && (rs_.TransferActive || rs_.LastLine.isEmpty())) {
    rs_.LastLine = common::trim_blanks(pending.left(bar));
    pending.remove(0, bar + 1);
    if (!rs_.LastLine.isEmpty()) {
      ++rs_.ReplyLines;
      if (rs_.TransferActive && rs_.PacketIndex <= rs_.PacketCount) {
        pending.clear();
        release_next();
      }
    }
  }
  parsing_ = false;
}

void Loader::release_next() {
  // No event processing here: the transfer loop does it, so releases never nest.
  // A packet that did not go out shows as the stalled transfer it leaves.
  (void)SendPacket(packet_at(rs_.PacketIndex), packet_size());
  rs_.LastSend = now();
  ++rs_.PacketIndex;
  ++rs_.PacketsSent;
}

bool Loader::WaitReply(int seconds, const QString& prefix) {
  rs_.MatchedReply.clear();
  // The deadline is a whole second of the clock; the wait fails once the
  // clock's second is past it.
  const qint64 second = timing_.msPerSecond;
  const qint64 deadline = now() / second + (seconds > 0 ? seconds : 10);
  const QString deadlineText = general_date_text(QDateTime::currentDateTime().addMSecs(deadline * second - now()));
  for (;;) {
    if (now() / second > deadline) break;
    view_->show_os_info(QStringLiteral("e: ") + now_text() + QStringLiteral("  ") + deadlineText +
                        QStringLiteral("  ") + prefix);
    pump();
    if (rs_.LastLine.isEmpty() && !rs_.PendingText.isEmpty()) ParseReplies();
    bool lineWaiting = false;
    if (!rs_.LastLine.isEmpty()) {
      if (prefix.isEmpty() || rs_.LastLine.startsWith(prefix)) {
        rs_.MatchedReply = common::trim_blanks(rs_.LastLine);
        rs_.LastLine.clear();
        files_->WriteLog(rs_.MatchedReply);
        return true;
      }
      rs_.LastLine.clear();
      lineWaiting = rs_.PendingText.contains(QLatin1Char('|'));
    }
    // Every turn looks for a stop, also while lines that do not match keep
    // the wait busy.
    if (!rs_.AbortFlag && abort_requested()) fail(kLoadCancelled);
    if (rs_.AbortFlag) break;
    if (!lineWaiting) wait_for_events(static_cast<int>(std::min<qint64>((deadline + 1) * second - now(), 100)));
  }
  ++rs_.WaitFailures;
  // A stop keeps its own code: the wait ended because of it.
  fail(rs_.ErrorCode == kLoadCancelled ? kLoadCancelled : kCommunicationError);
  return false;
}

QString Loader::command_request(const LoaderCommand& c) {
  using namespace kxproto;  // NOLINT(google-build-using-namespace): the protocol's words
  const QString n = c.Name;
  if (n == QLatin1String("stop")) return write_register(kParamPlayback, kPlaybackStop);
  if (n == QLatin1String("start")) return write_register(kParamPlayback, kPlaybackPlay);
  if (n == QLatin1String("resume")) return write_register(kParamPlayback, kPlaybackResume);
  if (n == QLatin1String("pause")) return write_register(kParamPlayback, kPlaybackPause);
  if (n == QLatin1String("limit1")) return write_register(kParamPlaybackLimit1, c.Operand);
  if (n == QLatin1String("limit2")) return write_register(kParamPlaybackLimit2, c.Operand);
  if (n == QLatin1String("prog")) return write_register(kParamProgramNow, c.Operand);
  if (n == QLatin1String("planprog")) return write_register(kParamProgramNext, c.Operand);
  return QString();
}

void Loader::ExecuteCommands() {
  for (const LoaderCommand& command : options_.Commands) {
    const QString request = command_request(command);
    if (request.isEmpty()) continue;  // an unknown name sends nothing
    send_request(request + QLatin1Char(',') + QString::number(options_.Channel));
    WaitReply(5, QString());
  }
}

QString Loader::HexDump(const QString& text) {
  QString out;
  for (QChar c : text) out += QStringLiteral("%1 ").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
  return out;
}

}  // namespace pellam
