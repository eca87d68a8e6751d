// Names for the rules of .clang-tidy (Naming.TheRulesTellGoodFromBad): the
// check must report each line marked "breaks" and no other. No program is
// built of it; clang-tidy reads it as C++17.

#define KX_GOOD_MACRO 1
#define kx_bad_macro 1  // breaks

namespace pipeline {
namespace Detail {  // breaks
}  // namespace Detail

bool g_windowOpen = false;
bool windowOpen = false;  // breaks
const int kLaneTickMs = 100;
const int laneTickMs = 100;  // breaks
constexpr int REG_SZ = 1;
constexpr int REG_BAD = 2;  // breaks

enum class Aspect { kOverlay, kDevices };
enum Mode { kScan = 0, Copy = 1 };  // breaks
enum SocketEvent { FD_READ = 1 };

struct OverlayField {
  int maskRect = 0;
  int TemplateList = 0;
  int OverlayFolder = 0;
  int cmdSAVEITEMS = 0;
  int online_link_state = 0;
  int field_count = 0;  // breaks
};

class JobLaneRunner {
 public:
  virtual ~JobLaneRunner() = default;
  void queue_load_job(int laneIndex, int CancelDisplay);
  void queueLoadJob();        // breaks
  void wait(int lane_index);  // breaks
  void cmdLOAD_Click();
  void lstGRAPHIC_DblClick(int index);
  void Form_Load();
  void timer_ONLINE_Timer();
  void cmdLOAD_Clicked();  // breaks
  void restore_KXmachs();
  void unicodeToAnsi();
  void statusChanged();
  virtual void paintEvent();  // breaks
  static constexpr int kFirstAuxBank = 1024;
  static constexpr int firstAuxBank = 1024;  // breaks
  static int instances_;
  static int instances;  // breaks

 protected:
  int budget_ = 0;
  int lab = 0;

 private:
  int lanes_ = 0;
  int remotePort_ = 0;
  int lanes = 0;        // breaks
  int reply_line_ = 0;  // breaks
  int cmdLOAD = 0;
  int Timer_PARALLEL = 0;
  int TreeView1 = 0;
};

// An override keeps its base's name.
class PaintedLane : public JobLaneRunner {
 public:
  void paintEvent() override;
};

class frmMAIN {};
class frm_main {};  // breaks
class Loader_Form {};
class lane_runner {};  // breaks

template <typename Value>
Value first_of(Value v) {
  static const int kLimit = 3;
  static const int limit = 3;  // breaks
  const int laneCount = kLimit + limit;
  const int lane_count = laneCount;  // breaks
  int labUSB_A = lane_count;
  int FrameWidth = labUSB_A;  // breaks
  return v + FrameWidth;
}

// A class that assigns an array of class values: clang's own loop index of
// the assignment (__i0, at the class's name) is no name of ours.
struct Label {
  Label& operator=(const Label& other) {
    width = other.width;
    return *this;
  }
  int width = 0;
};
struct LabelRow {
  Label labels[3];
};
inline void assign(LabelRow& row, const LabelRow& other) { row = other; }

}  // namespace pipeline
