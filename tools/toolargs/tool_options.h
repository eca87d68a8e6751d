#pragma once
// The command-line rule of the project's small tools: the options come
// first; an argument that begins with "-" (but is not "-" alone) is an
// option until the first one that is not, or until "--". "--help" and "-h"
// print the usage and end; an option the tool does not know is refused with
// the usage, so a mistyped option never passes for a file or folder name.

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace toolargs {

// What the leading options said.
struct Leading {
  int exitCode = -1;  // -1: go on; else end with it (0 after the help, 2 refused)
  int first = 1;      // index of the first argument that is no option
};

// The program's name as it was started, without its folder.
inline const char* program_name(char** argv) {
  const char* name = argv[0] ? argv[0] : "";
  const char* slash = std::strrchr(name, '/');
  return slash ? slash + 1 : name;
}

// `known` lists the tool's own options (none take a value here).
inline Leading read_leading_options(int argc, char** argv, const char* usage,
                                    std::initializer_list<const char*> known = {}) {
  const char* tool = program_name(argv);
  Leading out;
  for (; out.first < argc; ++out.first) {
    const char* arg = argv[out.first];
    if (std::strcmp(arg, "--") == 0) {
      ++out.first;
      break;
    }
    if (arg[0] != '-' || arg[1] == '\0') break;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(usage, stdout);
      out.exitCode = 0;
      return out;
    }
    bool own = false;
    for (const char* k : known) own = own || std::strcmp(arg, k) == 0;
    if (own) continue;
    std::fprintf(stderr, "%s: unknown option %s\n", tool, arg);
    std::fputs(usage, stderr);
    out.exitCode = 2;
    return out;
  }
  return out;
}

// The usage on standard error and exit code 2, for a wrong count of arguments.
inline int refuse_arguments(const char* usage) {
  std::fputs(usage, stderr);
  return 2;
}

}  // namespace toolargs
