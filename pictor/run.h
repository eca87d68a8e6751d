#pragma once

#include <string>

#include "pictor/options.h"

namespace pictor {

inline constexpr int kExitNoTemplate = 64;

// The generator run from the read options to the end state; the exit code.
int run_generator(const std::string& programPath, const GeneratorOptions& options);

// "label.psd" -> "label"; a name without a dot stays whole.
std::string base_name(const std::string& fileName);

// "label.psd", frame 3 -> "label.0003.png".
std::string frame_file_name(const std::string& templateFile, int frame);

// The template folder for a "Template" value below the root, or an empty
// text when the value leaves the root (absolute, or with "..").
QString template_folder_for(const QString& templateRoot, const QString& value);

}  // namespace pictor
