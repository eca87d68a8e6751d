/*
 * Turns the program's argument text into the options of the workspace. The text is cut into
 * switches, each matched by name over a fresh set of defaults; an unknown switch changes nothing,
 * and a repeated one takes its last value. Storing the result replaces all earlier options at
 * once.
 */
#include "setup/workspace/command_line.h"

#include "common/strings.h"
#include "common/switches.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

QStringList option_tokens(const QString& text) { return common::split_options(text); }

CommandLineOptions read_command_line(const QString& text) {
  CommandLineOptions o;
  for (const common::CommandSwitch& s : common::parse_switches(text)) {
    const QString& head = s.name;
    const QString& value = s.value;  // case kept: Linux file names are case-sensitive
    if (head == QLatin1String("a")) {
      o.Unattended = UnattendedCode::kAutomatic;
    } else if (head == QLatin1String("b")) {
      o.ImportAutoAllowed = true;
    } else if (head == QLatin1String("i:")) {
      o.SettingsFileOverride = value;
    } else if (head == QLatin1String("m:")) {
      o.MachinesFileRun = value;
    } else if (head == QLatin1String("c:")) {
      // The number is rounded before it is held to 0..1, so "/c:5" gives 1 and "/c:-3" gives 0.
      o.ControlEnabledOverride = common::ClampLong(0, 1, common::round_long(common::leading_number(value)));
    } else if (head == QLatin1String("qu")) {
      o.QuilloMode = true;
    }
  }
  return o;
}

void parse_command_line(StateOwner& owner) {
  const CommandLineOptions o = read_command_line(owner.env().argumentText);
  owner.change(Aspect::kOptions, [&](Workspace& w) { w.options = o; });
}

}  // namespace workspace
