/*
 * Turns the command line into the options of a run. The name findOption gives leads to a file that
 * is read, decoded and cut into items, and apply_items stores these and echoes each setting to the
 * console. Failures on this path print a message and give the same exit code, so the options are
 * meant for use only after a 0.
 */
#include "pictor/options.h"

#include <QFile>

#include "pictor/command_file.h"
#include "platform/names.h"

namespace pictor {

namespace {

const char kNoParameter[] = "No command line parameter... Won't work.";
const char kParseError[] = "An Error occurred during parsing command line options... Won't work.";

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string read_whole_file(const std::string& name) {
  const QString path = platform::resolve_case(QFile::decodeName(name.c_str()));
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().toStdString();
}

// Compares whole items and minds case: "/mx" does not count as "/m".
bool has_item(const QStringList& items, const char* option) { return items.contains(QLatin1String(option)); }

// The value of the first item that begins with a three-character option.
std::optional<QString> value_item(const QStringList& items, const char* option) {
  for (const QString& item : items) {
    if (item.startsWith(QLatin1String(option))) return item.mid(3);
  }
  return std::nullopt;
}

const char* yes_no(bool yes) { return yes ? "yes" : "no"; }

// The flags are set anew on each call, while a folder without an item keeps the value the caller
// put there. That is how the defaults set before the call survive.
void apply_items(const QStringList& items, GeneratorOptions& options, std::ostream& console) {
  options.debugEcho = has_item(items, "/m");
  console << "Debuggable: " << yes_no(options.debugEcho) << '\n';

  options.automatic = has_item(items, "/a");
  console << "Interactive: " << yes_no(!options.automatic) << '\n';

  if (auto value = value_item(items, "/f:")) options.descriptorFolder = *value;
  console << "Descriptor path: " << options.descriptorFolder.toUtf8().constData() << '\n';

  if (auto value = value_item(items, "/t:")) options.templateRoot = *value;
  console << "Template path: " << options.templateRoot.toLocal8Bit().constData() << '\n';

  options.analysis = has_item(items, "/n");
  console << "Don't generate png: " << yes_no(options.analysis) << '\n';

  if (auto value = value_item(items, "/o:")) options.systemDictionaryFolder = *value;
  console << "System font dictionary path: " << options.systemDictionaryFolder.toLocal8Bit().constData() << '\n';
}

}  // namespace

const char kUsage[] =
    "usage: KX-Pictor /c FILE\n"
    "  renders the overlay that the scrambled command file FILE describes (written by ZEB-Setup\n"
    "  or by entangle: /a automatic, /m debug echo, /n analysis only, /f: descriptor folder,\n"
    "  /t: template root, /o: font dictionary folder) into PNG frames and times files;\n"
    "  its progress in pictor.*.state. Exit code 22: no usable command file; 64: no template.\n";

bool help_requested(const Arguments& args) { return args.size() == 1 && (args[0] == "--help" || args[0] == "-h"); }

bool hasOption(const Arguments& args, const std::string& option) {
  for (const std::string& arg : args) {
    if (starts_with(arg, option)) return true;
  }
  return false;
}

// An exact match wins over a prefix match even when it comes later: "/cx", "/c", "y" gives "y". If
// the exact match is the last argument, the result is nothing and the prefix pass is not tried.
std::optional<std::string> findOption(const Arguments& args, const std::string& option) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != option) continue;
    if (i + 1 < args.size()) return args[i + 1];
    return std::nullopt;
  }
  for (const std::string& arg : args) {
    if (starts_with(arg, option)) return arg.substr(option.size());
  }
  return std::nullopt;
}

// A run of blanks parts two items once, but a blank at the very start or end yields an empty item.
// After an unclosed quote the rest of the text is one item.
QStringList split_option_items(const QString& text) {
  QStringList items;
  bool quoted = false;
  int start = 0;
  int i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (c == QLatin1Char(' ') && !quoted) {
      items << text.mid(start, i - start);
      while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
      // The next item starts after the whole run of blanks, not after the first.
      start = i;
      continue;
    }
    ++i;
  }
  items << text.mid(start);
  return items;
}

int read_generator_options(const Arguments& args, GeneratorOptions& options, std::ostream& console) {
  try {
    if (!hasOption(args, "/c")) {
      console << kNoParameter << '\n';
      return kExitOptionsFailed;
    }
    const std::optional<std::string> commandFile = findOption(args, "/c");
    if (!commandFile) {
      console << kParseError << '\n';
      return kExitOptionsFailed;
    }
    options.commandFile = *commandFile;
    std::string decoded = decodeCommandFile(read_whole_file(options.commandFile));
    // The text ends at the first zero byte; without one, find gives npos and substr keeps
    // everything.
    decoded = decoded.substr(0, decoded.find('\0'));
    const QString text = QString::fromUtf8(decoded.data(), static_cast<int>(decoded.size()));
    if (text.isEmpty()) {
      console << kParseError << '\n';
      return kExitOptionsFailed;
    }
    apply_items(split_option_items(text), options, console);
    return 0;
  } catch (...) {
    // Whatever is thrown while reading, decoding or applying the items ends like a failed parse,
    // so no exception leaves this function.
    console << kParseError << '\n';
    return kExitOptionsFailed;
  }
}

}  // namespace pictor
