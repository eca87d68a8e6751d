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
  virtual void show_job(const QString& /*text*/) {}
  virtual void ShowProgress(int /*overallPercent*/) {}
  virtual void show_file_text(const QString& /*text*/) {}
  // The file-read line's text, and whether it is shown with its label.
  virtual void show_file_read(const QString& /*text*/) {}
  virtual void show_file_read_line(bool /*visible*/) {}
  virtual void show_os_info(const QString& /*text*/) {}
  virtual void show_packet_label(const QString& /*text*/) {}
  // The debug view ("/d" only): a text for debug line 1 or 2 and the list.
  virtual void show_debug(const QString& /*text*/, int /*line*/) {}
  // The count of debug-view writes and failed waits, also without "/d".
  virtual void show_log_count(const QString& /*text*/) {}
  // A run begins: the debug list starts empty.
  virtual void run_started() {}
  // A run has come to its end (link closed, counters reset): Exit becomes
  // the default button. A run that ended earlier does not say so.
  virtual void run_ended() {}
  virtual void show_report(const QString& /*text*/) {}
  // A file is being loaded: the load button reads "Stop", Exit is disabled.
  virtual void running_changed(bool /*running*/) {}
};

struct LoaderRunState {
  // Protocol.
  LoadErrorCode ErrorCode = kNoLoadError;
  bool AbortFlag = false;
  QString ReceiveBuffer;
  QString PendingText;
  QString LastLine;
  QString MatchedReply;
  int32_t WaitFailures = 0;
  // Upload.
  int32_t PacketCount = 0;
  int32_t RemainderLength = 0;
  // The whole packets of the file, one after the other (Loader::packet_at).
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

// A date and time in the system's general form: its short date and its
// long time (without the zone, which the system's clock texts leave out).
QString general_date_text(const QDateTime& moment);
// The present moment in that form.
QString now_text();

class Loader {
 public:
  Loader(MessageBoxes& boxes, LoaderView* view = nullptr, LoaderTiming timing = {});
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Start-up: options, derived settings, start state, file sizes.
  void start_up(const QString& commandLine);
  // The run of the load button. A press while a file loads asks whether to
  // stop; a press at any other time during a run is ignored.
  void run();
  // The end of the program: the end state, written once.
  void finish();

  bool in_run() const { return inRun_; }
  // Milliseconds of the run clock, the clock of FileStart and TransferStart.
  qint64 elapsed() const { return now(); }
  // An invalid file ended the run: the program is to end.
  bool quit_requested() const { return quitRequested_; }
  const LoaderOptions& options() const { return options_; }
  LoaderRunState& State() { return rs_; }
  StateFiles& Files() { return *files_; }
  QString info_line() const;
  // The count of debug-view writes, with the failed waits once there are
  // more than one.
  QString log_count_text() const;
  QString file_summary() const;

  // Protocol steps.
  void ConnectLink();
  void Disconnect();
  void SendStrMV5(const QString& request);
  void send_request(const QString& text) { SendStrMV5(text + QLatin1String(kxproto::kLineEnd) + QChar(0)); }
  void poll();
  void ParseReplies();
  bool WaitReply(int seconds, const QString& prefix);
  void ExecuteCommands();
  void ReportError();
  void ShowProgress(int percent);
  void LoadFile(int index);

  static QString HexDump(const QString& text);
  static QByteArray BuildPacket(const char* data, int length, int sequence);
  // The four bytes before a packet's data: sequence and length + 2.
  static void write_packet_header(char* packet, int length, int sequence);
  static int ack_timeout_seconds(qint64 size);
  static QString upload_command(int bank, int channel, qint64 size);
  // The request text of a playback command before the channel; empty for
  // an unknown name.
  static QString command_request(const LoaderCommand& command);
  static QString FormatSize(double bytes);
  // A machine's refusal: its reply holds "ERR" ("~01@ERR 003 ...").
  static bool is_refusal(const QString& reply);
  // A machine's reply as the state file quotes it: printable characters
  // only, at most 80, and never read as one of Pellam's own error lines.
  static QString quoted_reply(const QString& reply);

 private:
  void run_body();
  bool ready_to_load();
  void open_link();
  bool stop_playback();
  bool load_files();
  void show_file_start(int index);
  void refuse_invalid_file();
  void close_run();
  void start_playback();
  // The run fails with the code and stops.
  void fail(LoadErrorCode code);
  void DataArrival();
  // True when the whole packet went out.
  bool SendPacket(const char* packet, int size);
  // Whole packets take the packet length and six bytes; packet k (from 1)
  // begins at (k - 1) of them in the block.
  int packet_size() const { return options_.PacketLength + 6; }
  char* packet_at(int k) { return rs_.PacketBlock.data() + static_cast<size_t>(k - 1) * packet_size(); }
  void release_next();
  void transfer_check();
  void PreparePackets(qint64 size);
  // True when the file gave every byte of its packets.
  bool ReadPackets(const QString& path);
  void set_running(bool running);
  void ResetCounters();
  void ShowLog(const QString& text, int line);
  void pump();
  void sleep(int ms);
  void wait_for_events(int ms);
  void wait_for_reply(int ms);
  bool look_for_reply(int handle);
  // An abort request file is there.
  bool abort_requested() const;
  qint64 now() const;
  qint64 seconds(int count) const { return static_cast<qint64>(count) * timing_.msPerSecond; }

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
