// psd-inspect FILE: loads a PSD template and prints it as JSON; a file the
// reader refuses gives {"error": code, "message": text} and exit code 1.

#include <iostream>
#include <new>

#include "pictor/psd/document.h"
#include "tools/psdjson/document_json.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: psd-inspect FILE.psd\n";
    return 2;
  }
  Psd::Document doc;
  int rc = 0;
  try {
    rc = doc.load(argv[1]);
  } catch (const std::exception& e) {
    std::cout << "{\"error\": -1, \"message\": " << psdjson::jsonString(e.what()) << "}\n";
    return 1;
  }
  if (rc != Psd::kLoaded) {
    std::cout << psdjson::errorJson(rc);
    return 1;
  }
  std::cout << psdjson::documentJson(doc);
  return 0;
}
