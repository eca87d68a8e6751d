// Pellam's upload of a bank file: the upload request, the file read into
// its load packets, each packet sent as the reply to the one before arrives,
// the checks of a transfer that stalls, and the sizes as the window shows them.

#include "pellam/loader.h"

#include "common/kx_requests.h"
#include "common/strings.h"
#include "pellam/socket_errors.h"
#include "pellam/socket_module.h"
#include "platform/names.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pellam {

void Loader::write_packet_header(char* packet, int length, int sequence) {
  packet[0] = static_cast<char>((sequence / 256) % 256);
  packet[1] = static_cast<char>(sequence % 256);
  packet[2] = static_cast<char>(((length + 2) / 256) % 256);
  packet[3] = static_cast<char>((length + 2) % 256);
}

QByteArray Loader::BuildPacket(const char* data, int length, int sequence) {
  QByteArray packet(length + 6, '\0');
  write_packet_header(packet.data(), length, sequence);
  if (length > 0) std::memcpy(packet.data() + 4, data, static_cast<size_t>(length));
  return packet;
}

int Loader::ack_timeout_seconds(qint64 size) { return static_cast<int>(2 * (size / 262144) + 20); }

QString Loader::upload_command(int bank, int channel, qint64 size) {
  if (bank >= kxproto::kFirstAuxBank) {
    return kxproto::upload_request(kxproto::kUploadAuxWord, size, bank - kxproto::kFirstAuxBank);
  }
  QString text = kxproto::upload_request(kxproto::kUploadImageWord, size, bank);
  if (channel != 0) text += QLatin1Char(',') + QString::number(channel);
  return text;
}

void Loader::PreparePackets(qint64 size) {
  rs_.PacketCount = static_cast<int32_t>(size / options_.PacketLength);
  rs_.RemainderLength = static_cast<int32_t>(size % options_.PacketLength);
  rs_.PacketBlock = platform::BulkBytes();  // the last file's block goes first
  rs_.PacketBlock = platform::BulkBytes(static_cast<size_t>(rs_.PacketCount) * static_cast<size_t>(packet_size()));
  rs_.RemainderPacket.clear();
}

// Each packet is read into its place in the block, which is new and zero:
// a read that leaves bytes out leaves zeros, never stale memory, and the
// two bytes after the data stay zero.
bool Loader::ReadPackets(const QString& path) {
  QFile file(path);
  const bool open = !path.isEmpty() && file.open(QIODevice::ReadOnly);
  bool whole = open;
  const int length = options_.PacketLength;
  for (int k = 1; k <= rs_.PacketCount; ++k) {
    char* packet = packet_at(k);
    write_packet_header(packet, length, k % 65536);
    if (open && file.read(packet + 4, length) != length) whole = false;
    view_->show_file_read(QString::number(k) + QStringLiteral(" / ") + QString::number(rs_.PacketCount));
    if (k % 32 == 31) pump();
  }
  if (rs_.RemainderLength > 0) {
    QByteArray buffer(rs_.RemainderLength, '\0');
    if (open && file.read(buffer.data(), rs_.RemainderLength) != rs_.RemainderLength) whole = false;
    rs_.RemainderPacket = BuildPacket(buffer.constData(), rs_.RemainderLength, (rs_.PacketCount + 1) % 65536);
  }
  return whole;
}

bool Loader::SendPacket(const char* packet, int size) {
  if (options_.DebugView) {
    QString text = QStringLiteral("(sent ") + QString::number(size) + QStringLiteral(") ");
    for (int i = 0; i < size && i < 100; ++i)
      text += QString::number(static_cast<unsigned char>(packet[i]), 16).toUpper() + QLatin1Char(' ');
    ShowLog(text, 2);
    files_->WriteLog(text);
  }
  // The whole packet goes out: what a full socket does not take at once is
  // sent as soon as it has room, for at most 10 s (a part alone would stall
  // the machine). False when it did not go out whole; the caller goes on, and
  // the missing reply ends the file. The clock is read only when a packet
  // does not go out in one call.
  qint64 deadline = -1;
  int done = 0;
  while (done < size) {
    int sent = 0;
    const int result = socket_module().send_raw(packet + done, size - done, &sent);
    if (result != 0 && result != kWsaEwouldblock) return false;
    done += sent;
    if (done >= size) break;
    if (deadline < 0) deadline = now() + seconds(10);
    const qint64 left = deadline - now();
    if (left <= 0 || socket_module().RawSocketHandle < 0) return false;
    pollfd p{socket_module().RawSocketHandle, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 100)));
  }
  return true;
}

void Loader::transfer_check() {
  rs_.LastCheck = now();
  sleep(1);
  rs_.CheckCountdown = 100;
  ShowProgress(common::round_long(static_cast<double>(rs_.PacketIndex) / rs_.PacketCount * 100.0));
  if (abort_requested()) fail(kLoadCancelled);
  const QDateTime lastSend = QDateTime::currentDateTime().addMSecs(rs_.LastSend - now());
  view_->show_os_info(QStringLiteral("c: ") + now_text() + QStringLiteral("  ") + general_date_text(lastSend) +
                      QStringLiteral("  ") + QString::number(rs_.PacketIndex));
  if (now() - rs_.LastSend >= seconds(10)) fail(kSendFailed);
}

void Loader::LoadFile(int index) {
  if (rs_.AbortFlag) return;
  const qint64 size = rs_.FileSizes[static_cast<size_t>(index)];
  const int bank = options_.Banks[static_cast<size_t>(index)];
  ResetCounters();
  rs_.FileStart = now();
  rs_.PendingText.clear();
  rs_.LastLine.clear();
  rs_.ReceiveBuffer.clear();
  view_->show_job(msg(kMsgErasingBank));
  pump();
  rs_.TransferActive = false;

  send_request(QLatin1String(kxproto::kProbeText));
  ++rs_.CommandsSent;
  WaitReply(0, QString());
  ++rs_.CommandReplies;
  if (rs_.AbortFlag) return;

  send_request(upload_command(bank, options_.Channel, size));
  ++rs_.CommandsSent;
  view_->show_file_read_line(true);
  PreparePackets(size);
  // A file that gives fewer bytes than it had at the start (changed or gone
  // since) goes out at the size announced, the missing bytes zero, and ends
  // as an invalid file: the bank does not hold it.
  const bool whole = ReadPackets(platform::resolve_case(options_.Folder + options_.Files[index]));
  const QString prefix = kxproto::reply_prefix(
      QLatin1String(bank < kxproto::kFirstAuxBank ? kxproto::kUploadImageWord : kxproto::kUploadAuxWord));
  WaitReply(ack_timeout_seconds(size), prefix);
  ++rs_.CommandReplies;
  if (kxproto::is_upload_error(rs_.MatchedReply)) {
    fail(kFlashError);
    return;
  }
  if (rs_.AbortFlag) return;

  ShowProgress(0);
  view_->show_job(msg(kMsgLoadingMachine));
  pump();
  view_->show_packet_label(QStringLiteral("maxpacket: ") + QString::number(rs_.PacketCount, 16).toUpper());
  rs_.PendingText.clear();
  rs_.LastLine.clear();
  rs_.ReceiveBuffer.clear();
  rs_.TransferStart = now();
  rs_.LastCheck = rs_.TransferStart;
  rs_.CheckCountdown = 500;
  if (rs_.PacketCount > 0) {
    rs_.PacketIndex = 1;
    ShowProgress(common::round_long(100.0 / rs_.PacketCount));
    rs_.TransferActive = true;
    release_next();
    // Each reply releases the next packet as it arrives; between replies
    // the loop sleeps on the socket (at most 10 ms, then the window's
    // messages and the poll timer have their turn).
    while (rs_.PacketIndex <= rs_.PacketCount) {
      poll();
      wait_for_reply(10);
      if (rs_.Is64BitSystem) {
        if (now() - rs_.LastCheck >= seconds(1)) rs_.CheckCountdown = 0;
      } else {
        --rs_.CheckCountdown;
      }
      if (rs_.CheckCountdown < 1) transfer_check();
      if (rs_.AbortFlag) break;
    }
  }
  rs_.TransferActive = false;
  view_->show_file_read_line(false);
  if (rs_.AbortFlag) return;
  ShowProgress(100);
  if (rs_.RemainderLength > 0) {
    // One that does not go out leaves its reply missing.
    (void)SendPacket(rs_.RemainderPacket.constData(), rs_.RemainderPacket.size());
    ++rs_.PacketsSent;
    WaitReply(0, QString());
    ++rs_.ReplyLines;
  }
  WaitReply(10, prefix);
  ++rs_.CommandReplies;
  if (rs_.AbortFlag) return;
  // A flash error reported at the end is a failed load.
  if (kxproto::is_upload_error(rs_.MatchedReply)) {
    fail(kFlashError);
  } else if (!whole) {
    fail(kInvalidFile);
  }
}

QString Loader::FormatSize(double v) {
  const QLocale locale = QLocale::system();
  if (v < 10240) return QString::number(static_cast<qint64>(v));
  if (v < 102400) return locale.toString(v / 1024, 'f', 1) + QStringLiteral(" KB");
  if (v < 1024000) return QString::number(static_cast<qint64>(std::nearbyint(v)) / 1024) + QStringLiteral(" KB");
  if (v < 1048576) return locale.toString(v / 1048576, 'f', 3) + QStringLiteral(" MB");
  if (v < 10485760) return locale.toString(v / 1048576, 'f', 2) + QStringLiteral(" MB");
  if (v < 104857600) return locale.toString(v / 1048576, 'f', 1) + QStringLiteral(" MB");
  if (v < 1048576000) return locale.toString(v / 1048576, 'f', 0) + QStringLiteral(" MB");
  return locale.toString(v / 1073741824, 'f', 2) + QStringLiteral(" GB");
}

}  // namespace pellam
