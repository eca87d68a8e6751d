#pragma once

#include <string>

#include "pictor/options.h"

namespace pictor {

// The generator run from the read options to the end state; the exit code.
int runGenerator(const std::string& programPath, const GeneratorOptions& options);

}  // namespace pictor
