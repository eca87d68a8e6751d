/*
 * Grows and empties the three parallel lists of a ListState together, so one line number addresses
 * text, item data and tick alike. The const look-ups of FormModel return copies and add no entry,
 * unlike operator[].
 */
#include "setup/devices/form_model.h"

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

// No selection also gives 0, so item data that must differ from it starts at 1.
int ListState::selectedData() const { return selected >= 0 && selected < data.size() ? data.at(selected) : 0; }

ControlState FormModel::at(const QString& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? ControlState() : it->second;
}

ListState FormModel::listAt(const QString& name) const {
  const auto it = lists_.find(name);
  return it == lists_.end() ? ListState() : it->second;
}

QString element(const QString& name, int index) {
  return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

}  // namespace devices
