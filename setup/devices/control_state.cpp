/*
 * Keeps a list's lines, item data and ticks in step: clear empties all three and add appends to
 * each, so one index serves them all.
 */
#include "setup/devices/control_state.h"

namespace devices {

void ListState::clear() {
  lines.clear();
  data.clear();
  ticked.clear();
  selected = -1;
}

int ListState::add(const QString& line, int itemData, bool tick) {
  lines << line;
  data << itemData;
  ticked << tick;
  return lines.size() - 1;
}

int ListState::selected_data() const { return selected >= 0 && selected < data.size() ? data.at(selected) : 0; }

}  // namespace devices
