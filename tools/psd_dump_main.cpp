// psd-inspect FILE: loads a PSD template and prints it as JSON; a file the
// reader refuses gives {"error": code, "message": text} and exit code 1.

#include <iostream>
#include <new>
#include <string>

#include "pictor/psd/document.h"
#include "tools/psdjson/document_json.h"
#include "tools/toolargs/tool_options.h"

int main(int argc, char** argv) {
  const std::string usage = std::string("usage: ") + toolargs::program_name(argv) + " FILE.psd\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, usage.c_str());
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 1) return toolargs::refuse_arguments(usage.c_str());
  Psd::Document doc;
  // The listing needs no pixel: every channel is checked, none decoded.
  doc.decodesChannel = [](std::int16_t) { return false; };
  int rc = 0;
  try {
    rc = doc.load(argv[lead.first]);
  } catch (const std::exception& e) {
    std::cout << "{\"error\": -1, \"message\": " << psdjson::json_string(e.what()) << "}\n";
    return 1;
  }
  if (rc != Psd::kLoaded) {
    std::cout << psdjson::error_json(rc);
    return 1;
  }
  std::cout << psdjson::document_json(doc);
  return 0;
}
