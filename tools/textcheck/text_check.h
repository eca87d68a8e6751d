#pragma once
// text-check's work: every type layer of a PSD file drawn with its own
// text through a field token, as KX-Pictor draws a layer whose text holds
// one, and the ink drawn compared with the pixels the file stores for the
// layer.

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pictor/psd/text.h"
#include "pictor/typeset/styled_text.h"
#include "tools/textcheck/ink_compare.h"

namespace textcheck {

// Where three units of the text may become a field token: units of one
// style run (and one paragraph run when it can be), no paragraph end, a
// line break only when nothing else serves, no blank first or last (a
// value read from a descriptor file loses those). -1: nowhere.
int token_place(const typeset::StyledText& text);

// Puts the field token "{key}" in place of three units of the layer's text
// (of the whole text when it is shorter) and returns the value that gives
// the text back; nothing when no place serves. The runs keep their lengths.
std::optional<QString> put_token(Psd::TextInfo& info, QChar key);

struct LayerCheck {
  std::string name;     // UTF-8
  std::string problem;  // why it was not compared; empty when it was
  InkComparison ink;
  std::vector<std::string> warnings;  // of what the drawing left out
};

struct FileCheck {
  std::string problem;  // why the file could not be read
  std::vector<LayerCheck> layers;
};

struct CheckSetup {
  QString systemFolder;  // the folder of the system font dictionary
  QStringList fontFolders;
};

FileCheck check_file(const QString& path, const CheckSetup& setup);

// The lines of the report, and its summary.
class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}
  void add(const QString& file, const FileCheck& check);
  void summary();
  // Every file read and every layer compared.
  bool complete() const { return unread_ == 0 && uncompared_ == 0; }

 private:
  std::ostream& out_;
  int files_ = 0, unread_ = 0;
  int layers_ = 0, uncompared_ = 0, close_ = 0;
  double overlapSum_ = 0;
  double lowest_ = 2;
  std::string lowestName_;
  int worstOff_ = -1;
  std::string worstName_;
};

// A layer is close to its pixels when no edge of its ink lies further
// than this from theirs.
constexpr int kCloseOff = 2;

}  // namespace textcheck
