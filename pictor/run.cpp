#include "pictor/run.h"

#include "pictor/statelog.h"

namespace pictor {

int runGenerator(const std::string& programPath, const GeneratorOptions& /*options*/) {
  morvo::StatelogFile& log = morvo::theStatelog();
  log.open("", "pictor");
  log.writeLine("START: " + programPath);
  morvo::Statelog(morvo::LOG_END);
  return 0;
}

}  // namespace pictor
