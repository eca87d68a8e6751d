#include "setup/schedule/scheduling_model.h"

namespace schedule {

void ListState::clear() {
  lines.clear();
  data.clear();
  selected = -1;
}

void ListState::add(const QString& line, int itemData) {
  lines << line;
  data << itemData;
}

QString ListState::selectedLine() const {
  return selected >= 0 && selected < lines.size() ? lines[selected] : QString();
}

int ListState::selectedData() const { return selected >= 0 && selected < data.size() ? data[selected] : 0; }

ControlState SchedulingModel::at(const QString& name) const {
  const auto it = controls.find(name);
  return it == controls.end() ? ControlState() : it->second;
}

const ListState* SchedulingModel::list(const QString& name) const {
  if (name == QLatin1String("lstPLAYLISTS")) return &lstPLAYLISTS;
  if (name == QLatin1String("lstEVENTS")) return &lstEVENTS;
  if (name == QLatin1String("lstOVERLAYS_EV")) return &lstOVERLAYS_EV;
  if (name == QLatin1String("lstEVENT_LOG")) return &lstEVENT_LOG;
  return nullptr;
}

QStringList playlistEditingControls() {
  return {QStringLiteral("chkGLOBAL_SCHEDULE_PL"), QStringLiteral("lstPLAYLISTS"), QStringLiteral("cmdADD_PL"),
          QStringLiteral("cmdDUP_PL"),             QStringLiteral("cmdDEL_PL"),    QStringLiteral("cmdREN_PL"),
          QStringLiteral("lstEVENTS"),             QStringLiteral("cmdADD_EV"),    QStringLiteral("cmdDUP_EV"),
          QStringLiteral("cmdDEL_EV"),             QStringLiteral("cmdREN_EV"),    QStringLiteral("cmdEDIT_DESCR_EV"),
          QStringLiteral("cmdADD_OVERLAY_EV"),     QStringLiteral("cmdDEL_OVERLAY_EV"),
          QStringLiteral("frameSCHEDULE_PL"),      QStringLiteral("chkSCHEDULE_EV"), QStringLiteral("cmdSAVE_EV"),
          QStringLiteral("lstOVERLAYS_EV")};
}

QStringList modelTextControls() {
  return {QStringLiteral("txtNEXT_EV"),   QStringLiteral("txtSTATE_EV"),  QStringLiteral("txtCOMMENT_EV"),
          QStringLiteral("txtDATE_FROM"), QStringLiteral("txtTIME_FROM"), QStringLiteral("txtDATE_TILL"),
          QStringLiteral("txtTIME_TILL"), QStringLiteral("txtGAPS"),      QStringLiteral("cmdEVENT_PLAY"),
          QStringLiteral("labPROG2"),     QStringLiteral("txtEVENT_PROP")};
}

}  // namespace schedule
