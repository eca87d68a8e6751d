/*
 * Neutral answers that need no window: text requests yield an empty string, date and tree requests
 * yield false or nothing, and commands have no effect.
 */
#include "setup/schedule/scheduling_host.h"

namespace schedule {

QString SchedulingHost::inputBox(const QString&, const QString&, const QString&, int) { return QString(); }
QString SchedulingHost::plainInput(const QString&, const QString&, const QString&) { return QString(); }
// The caller's date stays as it was.
bool SchedulingHost::pickDate(QDate&) { return false; }
void SchedulingHost::showInfo(const QString&, const QString&, int) {}
void SchedulingHost::enableMainControls(bool) {}
void SchedulingHost::showSetupMode() {}
void SchedulingHost::manageMachines() {}
QString SchedulingHost::currentTreeOverlay() { return QString(); }
bool SchedulingHost::openTreeOverlay(const QString&) { return false; }
void SchedulingHost::selectTreeRoot() {}
// Nothing is written, so no write failure is reported.
bool SchedulingHost::saveOverlayItems() { return true; }

}  // namespace schedule
