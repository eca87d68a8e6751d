/*
 * Turns the catalogue's lines into KXmachType records and finds the record that a model or a
 * stored Group belongs to. read_ini_lines passes each key and value to apply_type_line, where
 * "machinename" opens a record and the other keys fill the latest one, so the order of lines in
 * the file matters. The look-ups give 1-based indexes with 0 for no match, and machine_type turns
 * such an index into a pointer.
 */
#include "setup/devices/machine_types.h"

#include <QStringList>

#include "common/ip_settings.h"
#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using devices::KXmachType;

bool same_text(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

KXmachType new_type(const QString& name, const workspace::WorkspaceSettings& s) {
  KXmachType t;
  t.machinename = name;
  t.default_ip = common::ip_settings_text(s.DefaultDeviceAddress, s.DevicePort);
  return t;
}

void apply_max_resolution(KXmachType& t, const QString& value) {
  QString rest = value;
  QString width;
  // "3840 2160" is split at the blank into width 3840 and height 2160, and each number has its own
  // limits.
  common::TakeToken(rest, width, QStringLiteral(" "));
  t.max_width = workspace::clamped_number(width, 640, 8192);
  t.max_height = workspace::clamped_number(rest, 480, 4320);
}

void apply_type_line(MachineTypes& types, const workspace::WorkspaceSettings& settings, const QString& key,
                     const QString& value) {
  // Keys are compared case-sensitively with these lower-case names; an unknown key changes
  // nothing.
  if (key == QLatin1String("machinename")) {
    types.append(new_type(value, settings));
    return;
  }
  if (types.is_empty()) return;  // before the first record
  KXmachType& t = types[types.upper_bound()];
  if (key == QLatin1String("internal_name")) {
    t.internal_name = value;
  } else if (key == QLatin1String("picture")) {
    t.picture = value;
  } else if (key == QLatin1String("brief")) {
    t.brief = value;
  } else if (key == QLatin1String("description")) {
    t.description = value;
  } else if (key == QLatin1String("maxresolution")) {
    apply_max_resolution(t, value);
  } else if (key == QLatin1String("noutputs")) {
    t.noutputs = workspace::clamped_number(value, 1, 16);
  } else if (key == QLatin1String("default_ip")) {
    t.default_ip = value;
  } else if (key == QLatin1String("edid_type")) {
    // Repeated edid_type lines add up, while for the other keys the last line of a record wins.
    common::AddString(t.edid_type, value);
  } else if (key == QLatin1String("output_stacking")) {
    t.output_stacking = workspace::clamped_number(value, 0, 65535);
  }
}

}  // namespace

QString catalogue_path(const workspace::Workspace& ws) {
  const QString folder = ws.env.dataFolder;
  const QString language = platform::resolve_case(
      platform::join_path(folder, QStringLiteral("KX-Machines-Setup_") + ws.startup.Tongue + QStringLiteral(".ini")));
  // Without a file for the language the search goes on to the general one.
  if (!language.isEmpty() && platform::is_file(language)) return language;
  const QString general = platform::join_path(folder, QStringLiteral("KX-Machines-Setup.ini"));
  const QString found = platform::resolve_case(general);
  return found.isEmpty() ? general : found;
}

MachineTypes read_k_xmachs(const QString& path, const workspace::WorkspaceSettings& settings) {
  MachineTypes types;
  workspace::read_ini_lines(path, common::kTextDetect, [&](const QString& key, const QString& value) {
    apply_type_line(types, settings, key, value);
  });
  return types;
}

void restore_KXmachs(const workspace::StateOwner& owner, DevicesOwner& devices) {
  const MachineTypes types = read_k_xmachs(catalogue_path(owner.state()), owner.state().settings);
  devices.change([&](DevicesState& d) { d.KXmachTypes = types; });
}

const KXmachType* machine_type(const MachineTypes& types, int index) {
  if (index < 1 || index > types.upper_bound()) return nullptr;
  // The pointer leads into `types`, so one into KXmachTypes must not be kept across
  // restore_KXmachs, which replaces the list.
  return &types[index];
}

QStringList type_identifiers(const KXmachType& type) {
  QStringList ids;
  // Empty parts are kept, so an empty internal_name gives one empty identifier; type_for_group
  // skips those.
  for (const QString& id : type.internal_name.split(QLatin1Char(';'))) ids << common::trim_blanks(id);
  return ids;
}

int type_for_model(const MachineTypes& types, const QString& model) {
  const QString wanted = common::trim_blanks(model);
  for (int i = 1; i <= types.upper_bound(); ++i) {
    for (const QString& id : type_identifiers(types[i])) {
      if (same_text(id, wanted)) return i;
    }
  }
  return 0;
}

int type_for_group(const MachineTypes& types, const QString& group) {
  int best = 0;
  int bestLength = 0;
  for (int i = 1; i <= types.upper_bound(); ++i) {
    for (const QString& id : type_identifiers(types[i])) {
      // For identifiers AB and AB_C and the Group "AB_C_LOBBY", AB fits first with length 2, then
      // AB_C replaces it with length 4. Of equally long ones the earlier type stays, as `<=` shuts
      // out the later.
      if (id.isEmpty() || id.size() <= bestLength || !group.startsWith(id, Qt::CaseInsensitive)) continue;
      // The character after the identifier must end the model: AB does not fit "ABX_LOBBY". The
      // size is compared first, so at() is not reached past the Group's end.
      if (group.size() == id.size() || group.at(id.size()) == QLatin1Char('_')) {
        best = i;
        bestLength = id.size();
      }
    }
  }
  return best;
}

}  // namespace devices
