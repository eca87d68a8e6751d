/*
 * Converts frame rates and durations to and from text, and links the two for a fixed frame count.
 * Form_Load must run first, because it sets the limits that the reading and showing helpers clamp
 * to. Confirming a box reads its text, clamps it, writes it back and derives the other box from
 * it. The arrow steps put a new value in a box and go through the same confirmation. confirmed_
 * carries the outcome: a nonzero Duration means the duration was confirmed last, zero means the
 * rate was, and OK copies it into result_.
 */
#include "setup/templates/fps_duration.h"

#include <cmath>

#include "common/strings.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

constexpr double kMaxFrameRatio = 65535;  // the longest duration in seconds per frame count
constexpr double kLeastShownFps = 0.001;  // the smallest rate of three decimals

// Rounded to `decimals` places, halves to the even neighbour.
double round_to(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

QString digits(int64_t value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// The number of a text's first `count` characters once filled up with "0".
double leading_digits(const QString& text, int count) {
  // Padding before cutting makes missing digits count as zeros on the right: with count 3, "5"
  // becomes "500", so a rate text "12.5" reads as 12.500 and not 12.005.
  return common::leading_number((text + QString(count, QLatin1Char('0'))).left(count));
}

}  // namespace

QString format_fps_text(double fps) {
  int64_t whole = static_cast<int64_t>(std::floor(fps));
  int64_t thousandths = static_cast<int64_t>(std::nearbyint((fps - static_cast<double>(whole)) * 1000));
  // Rounding can fill the decimals up to a whole: 29.9996 gives 29 and 1000 thousandths, which
  // must become "30.000".
  if (thousandths >= 1000) {
    ++whole;
    thousandths -= 1000;
  }
  return QString::number(whole) + QLatin1Char('.') + digits(thousandths, 3);
}

QString format_duration_text(double ms) {
  int64_t minutes = static_cast<int64_t>(std::floor(ms / 60000));
  const double rest = ms - static_cast<double>(minutes) * 60000;
  int64_t seconds = static_cast<int64_t>(std::floor(rest / 1000));
  int64_t hundredths = static_cast<int64_t>(std::nearbyint((rest / 1000 - static_cast<double>(seconds)) * 100));
  // The hundredths carry before the seconds do, since their carry can bring the seconds to 60:
  // 59999 ms is 59 s and 100 hundredths, then 60 s and 0, then "1:00.00".
  if (hundredths >= 100) {
    hundredths -= 100;
    ++seconds;
  }
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  return QString::number(minutes) + QLatin1Char(':') + digits(seconds, 2) + QLatin1Char('.') + digits(hundredths, 2);
}

double fps_text_value(const QString& text) {
  QString rest = common::trim_blanks(text);
  const QString whole = common::GetToken(rest, QStringLiteral("."));
  return common::leading_number(whole) + leading_digits(rest, 3) / 1000;
}

double duration_text_value(const QString& text) {
  QString rest = common::trim_blanks(text);
  const double minutes = common::leading_number(common::GetToken(rest, QStringLiteral(":")));
  const double seconds = common::leading_number(common::GetToken(rest, QStringLiteral(".")));
  // The digits after the point are hundredths, hence 10 ms each: "0:04.5" gives 4 * 1000 + 50 * 10
  // = 4500.
  return minutes * 60000 + seconds * 1000 + leading_digits(rest, 2) * 10;
}

void FpsDuration::Form_Load() {
  const int rate = std::max(1, owner_->state().startup.ScreenFps);
  // Above 30 the highest rate is half the refresh rate: 60 gives 30 and 75 gives 37.5, while 25
  // stays 25.
  maxFps_ = rate > 30 ? rate / 2.0 : rate;
  txtMODE = QString::number(rate);
  if (maxFps_ != rate) txtMODE += QStringLiteral(" (") + format_fps_text(maxFps_) + QLatin1Char(')');
  // At least one frame keeps both minimum durations and rates above zero, so the divisions below
  // and in the confirm methods have a nonzero divisor.
  frames_ = std::max(1, frameCount_);
  txtFRAMES = QString::number(frames_);
  // No rate below what the rate box can show (three decimals): a minimum
  // shown as 0.000 would hand back a rate that gives no frame time.
  minFps_ = std::max(frames_ / kMaxFrameRatio, kLeastShownFps);
  txtMINFPS = format_fps_text(minFps_);
  txtMAXFPS = format_fps_text(maxFps_);
  // The limits cross over: the highest rate gives the shortest duration. 100 frames at 30 per
  // second take at least 3333.3 ms.
  minDuration_ = frames_ / maxFps_ * 1000;
  maxDuration_ = frames_ / minFps_ * 1000;
  txtMINDUR = format_duration_text(minDuration_);
  txtMAXDUR = format_duration_text(maxDuration_);
  confirmed_ = FpsDurationResult();
  result_.reset();

  updating_ = true;
  double total = 0;
  for (const int32_t t : frameTimes_) total += t;
  show_duration(total);
  updating_ = false;
  // The confirm methods return at once while updating_ is set, so this call has to follow the
  // reset. It records the duration and fills txtFPS.
  txtDURATION_Validate();
}

double FpsDuration::read_fps_text() const {
  const double v = fps_text_value(txtFPS);
  if (v < minFps_) return minFps_;
  return v > maxFps_ ? maxFps_ : v;
}

double FpsDuration::read_duration_text() const {
  const double ms = duration_text_value(txtDURATION);
  return ms < minDuration_ ? minDuration_ : ms;
}

void FpsDuration::show_fps(double fps) {
  double v = round_to(fps, 3);
  // The arrow steps can ask for a rate outside the limits: one step up from 30 asks for 31, and
  // with a maximum of 30 the box stays at 30.000.
  if (v < minFps_) v = minFps_;
  if (v > maxFps_) v = maxFps_;
  txtFPS = format_fps_text(v);
}

void FpsDuration::show_duration(double ms) {
  double v = std::nearbyint(ms);
  if (v < minDuration_) v = minDuration_;
  txtDURATION = format_duration_text(v);
}

void FpsDuration::txtDURATION_Validate() {
  if (updating_) return;
  updating_ = true;
  const double ms = read_duration_text();
  // The cap comes before the cast, because converting a double too large for int32_t is undefined.
  confirmed_.Duration = static_cast<int32_t>(std::min(std::nearbyint(ms), 2147483647.0));
  confirmed_.FpsText.clear();
  show_duration(ms);
  // With 100 frames, a confirmed "0:04.00" is 4000 ms and shows 25.000.
  show_fps(frames_ / ms * 1000);
  updating_ = false;
}

void FpsDuration::txtFPS_Validate() {
  if (updating_) return;
  // A zero Duration marks the rate as the value confirmed last; cmdOK_Click decides by it.
  confirmed_.Duration = 0;
  const double v = read_fps_text();
  show_fps(v);
  updating_ = true;
  show_duration(frames_ / v * 1000);
  updating_ = false;
}

void FpsDuration::step_fps_up() {
  // Goes to the next whole rate, so 24.5 becomes 25.
  show_fps(std::floor(read_fps_text()) + 1);
  txtFPS_Validate();
}

void FpsDuration::step_fps_down() {
  const double v = read_fps_text();
  double next;
  // The step shrinks with the rate so that low rates stay reachable: 25.4 goes to 24, 1 to 0.9 and
  // 0.1 to 0.09.
  if (v > 1) {
    next = round_to(v, 0) - 1;
  } else if (v > 0.1) {
    next = round_to(v, 1) - 0.1;
  } else if (v > 0.01) {
    next = round_to(v, 2) - 0.01;
  } else {
    next = round_to(v, 3) - 0.001;
  }
  show_fps(next);
  txtFPS_Validate();
}

void FpsDuration::step_duration_up() {
  show_duration((std::floor(read_duration_text() / 1000) + 1) * 1000);
  txtDURATION_Validate();
}

void FpsDuration::step_duration_down() {
  // Lands on whole seconds: 4200 ms goes to 3000, and show_duration holds the result at the
  // minimum.
  show_duration((std::floor(read_duration_text() / 1000) - 1) * 1000);
  txtDURATION_Validate();
}

void FpsDuration::step(int direction) {
  switch (direction) {
    case kFpsUp: step_fps_up(); break;
    case kFpsDown: step_fps_down(); break;
    case kDurationUp: step_duration_up(); break;
    case kDurationDown: step_duration_down(); break;
    default: break;
  }
}

void FpsDuration::cmdOK_Click() {
  // A duration typed but not yet confirmed is not picked up here, so the box must be validated
  // before OK.
  if (confirmed_.Duration == 0) {
    confirmed_.FpsText = txtFPS;
  } else {
    confirmed_.FpsText.clear();
  }
  result_ = confirmed_;
  closed_ = true;
}

void FpsDuration::cmdCANCEL_Click() {
  confirmed_ = FpsDurationResult();
  result_.reset();
  closed_ = true;
}

}  // namespace templates
