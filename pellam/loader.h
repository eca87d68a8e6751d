#pragma once
// Pellam's run: the link to the machine, the device text protocol, the bank
// upload with its load packets, and the reports of the run. The window only
// shows what the run tells it through LoaderView.

#include "common/kx_protocol.h"
#include "pellam/loader_files.h"
#include "pellam/loader_options.h"
#include "pellam/message_boxes.h"
#include "platform/bulk_bytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace pellam {

class CSocketUnit;

// Length of one second of Pellam's time-outs and checks, in milliseconds.
struct LoaderTiming {
  int msPerSecond = 1000;
};

// What the window shows. Every call has an empty default.
class LoaderView {
 public:
  virtual ~LoaderView() = default;
  virtual void ShowJob(const QString& /*text*/) {}
  virtual void ShowProgress(int /*overallPercent*/) {}
  virtual void ShowFileText(const QString& /*text*/) {}
  // The file-read line's text, and whether it is shown with its label.
  virtual void ShowFileRead(const QString& /*text*/) {}
  virtual void ShowFileReadLine(bool /*visible*/) {}
  virtual void ShowOsInfo(const QString& /*text*/) {}
  virtual void ShowPacketLabel(const QString& /*text*/) {}
  // The debug view ("/d" only): a text for debug line 1 or 2 and the list.
  virtual void ShowDebug(const QString& /*text*/, int /*line*/) {}
  // The count of debug-view writes and failed waits, also without "/d".
  virtual void ShowLogCount(const QString& /*text*/) {}
  // A run begins: the debug list starts empty.
  virtual void RunStarted() {}
  // A run has come to its end (link closed, counters reset): Exit becomes
  // the default button. A run that ended earlier does not say so.
  virtual void RunEnded() {}
  virtual void ShowReport(const QString& /*text*/) {}
  // A file is being loaded: the load button reads "Stop", Exit is disabled.
  virtual void RunningChanged(bool /*running*/) {}
};

struct LoaderRunState {
  // Protocol.
  int32_t ErrorCode = kNoLoadError;  // a LoadErrorCode
  bool AbortFlag = false;
  QString ReceiveBuffer;
  QString PendingText;
  QString LastLine;
  QString MatchedReply;
  int32_t WaitFailures = 0;
  // Upload.
  int32_t PacketCount = 0;
  int32_t RemainderLength = 0;
  // The whole packets of the file, one after the other (Loader::PacketAt).
  platform::BulkBytes PacketBlock;
  QByteArray RemainderPacket;
  int32_t PacketIndex = 0;
  bool TransferActive = false;
  qint64 FileStart = -1;  // milliseconds of the run clock, -1: not set
  qint64 TransferStart = -1;
  qint64 LastCheck = 0;
  qint64 LastSend = 0;
  int32_t CheckCountdown = 0;
  int32_t CommandsSent = 0;
  int32_t CommandReplies = 0;
  int32_t PacketsSent = 0;
  int32_t ReplyLines = 0;
  bool Is64BitSystem = true;
  // Run.
  std::vector<qint64> FileSizes;
  qint64 TotalBytes = 0;
  qint64 DoneBytes = 0;
  bool Running = false;
  int32_t ProgressStart = 0;
  int32_t ProgressEnd = 0;
  int32_t LastPercent = -1;
  int32_t LastStage = -1;
  int32_t LogCalls = 0;
  // The transfer's waits, its looks at the socket before it sleeps: how
  // many, how many found no reply, and how many waits are still to sleep at
  // once after the last of those.
  int32_t TransferWaits = 0;
  int32_t ReplyLooks = 0;
  int32_t MissedLooks = 0;
  int32_t LookPause = 0;
};

// A transfer's wait first looks at the socket for this long before it
// sleeps; after a look that found no reply, this many waits sleep at once.
constexpr int kReplyLookMicroseconds = 100;
constexpr int kLookPauseWaits = 64;

// The largest bank file: 32 MiB less 256 KiB.
constexpr qint64 kMaxFileSize = 33292288;

class Loader {
 public:
  Loader(MessageBoxes& boxes, LoaderView* view = nullptr, LoaderTiming timing = {});
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Start-up: options, derived settings, start state, file sizes.
  void StartUp(const QString& commandLine);
  // The run of the load button. A press while a file loads asks whether to
  // stop; a press at any other time during a run is ignored.
  void Run();
  // The end of the program: the end state, written once.
  void Finish();

  bool InRun() const { return inRun_; }
  // Milliseconds of the run clock, the clock of FileStart and TransferStart.
  qint64 Elapsed() const { return Now(); }
  // An invalid file ended the run: the program is to end.
  bool QuitRequested() const { return quitRequested_; }
  const LoaderOptions& Options() const { return options_; }
  LoaderRunState& State() { return rs_; }
  StateFiles& Files() { return *files_; }
  QString InfoLine() const;
  // The count of debug-view writes, with the failed waits once there are
  // more than one.
  QString LogCountText() const;
  QString FileSummary() const;

  // Protocol steps.
  void ConnectLink();
  void Disconnect();
  void SendStrMV5(const QString& request);
  void SendRequest(const QString& text) { SendStrMV5(text + QLatin1String(kxproto::kLineEnd) + QChar(0)); }
  void Poll();
  void ParseReplies();
  bool WaitReply(int seconds, const QString& prefix);
  void ExecuteCommands();
  void ReportError();
  void ShowProgress(int percent);
  void LoadFile(int index);

  static QString HexDump(const QString& text);
  static QByteArray BuildPacket(const char* data, int length, int sequence);
  // The four bytes before a packet's data: sequence and length + 2.
  static void WritePacketHeader(char* packet, int length, int sequence);
  static int AckTimeoutSeconds(qint64 size);
  static QString UploadCommand(int bank, int channel, qint64 size);
  // The request text of a playback command before the channel; empty for
  // an unknown name.
  static QString CommandRequest(const LoaderCommand& command);
  static QString FormatSize(double bytes);
  // A machine's refusal: its reply holds "ERR" ("~01@ERR 003 ...").
  static bool IsRefusal(const QString& reply);
  // A machine's reply as the state file quotes it: printable characters
  // only, at most 80, and never read as one of Pellam's own error lines.
  static QString QuotedReply(const QString& reply);

 private:
  void RunBody();
  bool ReadyToLoad();
  void OpenLink();
  bool StopPlayback();
  bool LoadFiles();
  void ShowFileStart(int index);
  void RefuseInvalidFile();
  void CloseRun();
  void StartPlayback();
  // The run fails with the code (a LoadErrorCode) and stops.
  void Fail(int32_t code);
  void DataArrival();
  // True when the whole packet went out.
  bool SendPacket(const char* packet, int size);
  // Whole packets take the packet length and six bytes; packet k (from 1)
  // begins at (k - 1) of them in the block.
  int PacketSize() const { return options_.PacketLength + 6; }
  char* PacketAt(int k) { return rs_.PacketBlock.data() + static_cast<size_t>(k - 1) * PacketSize(); }
  void ReleaseNext();
  void TransferCheck();
  void PreparePackets(qint64 size);
  // True when the file gave every byte of its packets.
  bool ReadPackets(const QString& path);
  void SetRunning(bool running);
  void ResetCounters();
  void ShowLog(const QString& text, int line);
  void Pump();
  void Sleep(int ms);
  void WaitForEvents(int ms);
  void WaitForReply(int ms);
  bool LookForReply(int handle);
  // An abort request file is there.
  bool AbortRequested() const;
  qint64 Now() const;
  qint64 Seconds(int count) const { return static_cast<qint64>(count) * timing_.msPerSecond; }

  MessageBoxes& boxes_;
  LoaderView nullView_;
  LoaderView* view_;
  LoaderTiming timing_;
  LoaderOptions options_;
  LoaderRunState rs_;
  QString commandLine_;
  std::unique_ptr<StateFiles> files_;
  std::unique_ptr<CSocketUnit> socket_;
  std::unique_ptr<QTimer> poll_;
  bool inRun_ = false;
  bool quitRequested_ = false;
  bool finished_ = false;
  bool parsing_ = false;
};

}  // namespace pellam
