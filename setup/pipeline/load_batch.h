#pragma once
// The load batch of one machine: "temp/load" + tag + ".cmd", one Pellam
// command line that loads the bank image, the markup and (with two or more
// programmes) the catalogue, and "temp/machine" + tag + ".used", the
// machine's address as it was loaded.

#include <QString>

#include <cstdint>

#include "setup/workspace/environment.h"

namespace pipeline {

// A machine tag names files and reaches Pellam's command line: letters,
// digits, "_" and "-" only (no separators, dots, blanks or wildcards).
bool machine_tag_usable(const QString& tag);

// An IP Settings text that may reach a batch line, read as the load reads
// it (common::read_ip_settings_words): "host[:port]" of letters, digits,
// ".", ":" and "-", then TCP or UDP, then the channel (held to 0..15).
bool ip_settings_usable(const QString& ipSettings);

// The batch line for the machine (catalogue: whether "temp/temp.ppcat" is
// loaded too).
QString load_cmd_line(const workspace::Environment& env, const QString& tag, const QString& ipSettings,
                      bool playAfterLoad, bool catalogue);

// write_load_cmd: creates "temp" when missing and writes both files. False
// (nothing written) for an unusable tag or address, or when writing fails.
[[nodiscard]] bool write_load_cmd(const workspace::Environment& env, const QString& overlayFolder, const QString& tag,
                                  const QString& ipSettings, bool playAfterLoad);

}  // namespace pipeline
