#pragma once
// KX-Pictor's options: the "/c" argument names a scrambled command file whose
// text holds the options of the run.

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pictor {

struct GeneratorOptions {
  std::string commandFile;
  bool debugEcho = false;
  bool automatic = false;
  bool analysis = false;
  QString descriptorFolder;        // "" = the working folder
  QString templateRoot;            // "" = the working folder
  QString systemDictionaryFolder;  // default: the program folder
  QStringList fontFolders;         // the platform's standard font folders
};

inline constexpr int kExitOptionsFailed = 22;

using Arguments = std::vector<std::string>;

// True when an argument equals `option`, or else when one begins with it.
bool hasOption(const Arguments& args, const std::string& option);

// The argument after one equal to `option` (nothing when it is the last);
// when none equals it, the rest of the first argument that begins with it.
std::optional<std::string> findOption(const Arguments& args, const std::string& option);

// Splits the option text at blanks outside double quotes; the quotes stay.
QStringList split_option_items(const QString& text);

// The usage that "--help" or "-h", given alone, prints (exit code 0); any
// other command line without "/c" still ends with exit code 22.
extern const char kUsage[];
bool help_requested(const Arguments& args);

// Reads the options from the arguments after the program name, printing the
// option lines to `console`. Returns 0, or the exit code after a failure (its
// message printed).
int read_generator_options(const Arguments& args, GeneratorOptions& options, std::ostream& console);

}  // namespace pictor
