/*
 * Puts a loader's run on screen and turns button presses, timers and window closing into calls on
 * it. The window hands itself to the loader it owns as its view, so progress arrives through
 * callbacks, while a half-second timer reads the counters from the run state. Form_Load has to
 * come before a run, since it starts up the loader and saves the caption.
 */
#pragma once
// Pellam's one window. It shows what the run reports; the run itself is
// pellam::Loader.

#include "pellam/loader.h"
#include "pellam/message_boxes.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace pellam {

// Message boxes on the screen.
class WidgetBoxes : public MessageBoxes {
 public:
  void inform(const QString& text, const QString& title) override;
  bool confirm(const QString& text, const QString& title) override;
};

class Loader_Form : public QWidget, private LoaderView {
 public:
  Loader_Form(MessageBoxes& boxes, LoaderTiming timing, QWidget* parent = nullptr);
  ~Loader_Form() override;

  // Start-up with the text that followed the program name.
  void Form_Load(const QString& commandLine);
  Loader& run() { return *loader_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cmdLOAD_Click();
  void Timer_start_Timer();
  void Timer_time_Timer();
  void after_run();

  // LoaderView
  void show_job(const QString& text) override;
  void ShowProgress(int overallPercent) override;
  void show_file_text(const QString& text) override;
  void show_file_read(const QString& text) override;
  void show_file_read_line(bool visible) override;
  void show_os_info(const QString& text) override;
  void show_packet_label(const QString& text) override;
  void show_debug(const QString& text, int line) override;
  void show_log_count(const QString& text) override;
  void run_started() override;
  void run_ended() override;
  void show_report(const QString& text) override;
  void running_changed(bool running) override;

  QLabel* label(const char* name, const QString& text, int x, int y, int w, int h = 17);

  MessageBoxes& boxes_;
  std::unique_ptr<Loader> loader_;
  // The title without a percentage: at 40 the window reads "40% Pellam", and the next call starts
  // from this text again, so prefixes do not pile up.
  QString savedCaption_;
  bool closePending_ = false;
  // Keeps a second close event from calling the loader's finish again.
  bool unloaded_ = false;
  // Calls of run() now on the stack through the load button. A Stop press during a load takes it
  // from 1 to 2 and back to 1; the window may close itself only at 0.
  int depth_ = 0;

  QPushButton* cmdLOAD;
  QPushButton* cmdCANCEL;
  QLabel *txtJOB, *txtPROGRESS, *labFILE, *labFILE_READ, *txtFILE_READ, *labINTERFACE, *labINFO;
  QLabel *labMACHINE, *txtMACHINE, *labROOM, *txtROOM, *labPACKETS, *txtPACKETS, *labCMD, *txtCMD;
  QLabel *labSPEED, *txtSPEED, *labREPORT, *labABOUT, *txtOS_INFO, *lab, *labnn, *lab1, *lab2, *labN;
  QFrame *lineDONE, *lineNOTDONE;
  QCheckBox* chkLOGLIST;
  QListWidget* lstLOG;
  QTimer *Timer_start, *Timer_time;
};

}  // namespace pellam
