/*
 * Reads and writes the editable fields of an overlay together with the screen format. The reader
 * is a small state machine: a field or list key opens an element, and the keys after it fill that
 * element until the next one opens. The writer therefore puts the opening key first and each text
 * before its comment. Element 0 is a placeholder; real fields start at 1, and both the check after
 * reading and the writer skip element 0.
 */
#include "setup/workspace/fields_file.h"

#include <QStringList>

#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// Bounds both the texts of one field and the stored selection; a 101st text is dropped.
constexpr int kMaxTexts = 100;

// A CR would end the line in the file: line breaks are kept as lone LFs,
// which the reader takes as part of the value. A value ends at a NUL.
QString one_line(const QString& value) {
  QString text = common::text_before_nul(value);
  // The pair goes first: replacing lone CRs first would turn one CR LF into two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

FieldsFile read_fields_ini(const QString& folder) {
  FieldsFile out;
  FieldsState& f = out.fields;
  // The placeholder name makes element 0 look taken, so the first field key appends element 1
  // instead of filling this one.
  f.OverlayFields[0].Field = QStringLiteral("-");
  StartupSettings screen;
  set_screen_format(screen, out.ScreenWidth, out.ScreenHeight, out.ScreenFps);

  const QString path = folder.isEmpty() ? QString() : platform::resolve_case(folder + kFieldsFileName);
  if (path.isEmpty() || !platform::is_file(path)) return out;

  // Both counters live across the callback's calls: the element being filled and the index of its
  // last text.
  int current = 0;
  int entries = 0;
  read_ini_lines(path, common::kTextDetect, [&](const QString& key, const QString& line) {
    // A value ends at a NUL, as it does when it is saved.
    const QString value = common::text_before_nul(line);
    OverlayField& field = f.OverlayFields[current];
    if (key == QLatin1String("field") || key == QLatin1String("list")) {
      OverlayField* target = &field;
      // An element with an empty name is used again instead of appending. After "Field =", "Text =
      // a", "Field = B" there is one element named B that still holds text a, with Count 1.
      if (!field.Field.isEmpty()) {
        f.OverlayFields.append(OverlayField());
        current = f.OverlayFields.upper_bound();
        entries = 0;
        // The target is fetched anew because appending may move the elements, which would leave
        // the earlier reference dangling.
        target = &f.OverlayFields[current];
      }
      target->Field = value;
      target->Comment.clear();
      target->Selected = 1;
      target->Type = key == QLatin1String("list") ? FieldType::kList : FieldType::kText;
      target->Count = entries;  // entries of a reused element stay
    } else if (key == QLatin1String("text")) {
      if (entries >= kMaxTexts) return;
      ++entries;
      field.Texts.resize(entries);
      field.TextComments.resize(entries);
      field.Texts[entries] = value;
      field.TextComments[entries].clear();
      field.Count = entries;
    } else if (key == QLatin1String("textcomment")) {
      // The comment belongs to the text read last; before the first text there is nothing to
      // attach it to.
      if (entries > 0) field.TextComments[entries] = value;
    } else if (key == QLatin1String("comment")) {
      field.Comment = value;
    } else if (key == QLatin1String("selected")) {
      field.Selected = clamped_number(value, 0, kMaxTexts);
    } else if (key == QLatin1String("type")) {
      // This key can only turn a field into a list; other values leave the type set by the opening
      // key.
      if (value.toLower() == QLatin1String("list")) field.Type = FieldType::kList;
    } else if (key == QLatin1String("overlaycomment")) {
      f.OverlayComment = value;
    } else if (key == QLatin1String("screen")) {
      read_screen_format(screen, value);
    }
  });

  // A text field whose selection lies past its texts shows its first text
  // in the field editor: that text is its value, so the frames show what
  // the operator sees. A list field so stored selects no choice.
  for (int i = 1; i <= f.OverlayFields.upper_bound(); ++i) {
    OverlayField& field = f.OverlayFields[i];
    // This waits until the whole file is read because Selected is written ahead of the texts. With
    // two texts, a stored 5 becomes 1; a field without texts keeps its number.
    if (field.Type != FieldType::kList && field.Texts.upper_bound() > 0 && field.Selected > field.Texts.upper_bound()) {
      field.Selected = 1;
    }
  }
  out.ScreenWidth = screen.ScreenWidth;
  out.ScreenHeight = screen.ScreenHeight;
  out.ScreenFps = screen.ScreenFps;
  return out;
}

void restore_fields_ini(StateOwner& owner) {
  // The file is read completely before the state changes, and the fields and screen format are
  // then announced as separate aspects.
  const FieldsFile read = read_fields_ini(owner.state().overlay.OverlayFolder);
  owner.change(Aspect::kFields, [&](Workspace& w) { w.fields = read.fields; });
  owner.change(Aspect::kStartup, [&](Workspace& w) {
    set_screen_format(w.startup, read.ScreenWidth, read.ScreenHeight, read.ScreenFps);
  });
}

bool save_fields_ini(const Workspace& w, const QString& path) {
  const FieldsState& f = w.fields;
  const StartupSettings& s = w.startup;
  QStringList lines;
  lines << ini_header_line(w.env, QStringLiteral("fields configuration")) << QString();
  lines << QStringLiteral("Screen = %1 %2 %3").arg(s.ScreenWidth).arg(s.ScreenHeight).arg(s.ScreenFps);
  if (!f.OverlayComment.isEmpty()) {
    lines << QString() << QStringLiteral("OverlayComment = ") + one_line(f.OverlayComment);
  }
  for (int i = 1; i <= f.OverlayFields.upper_bound(); ++i) {
    const OverlayField& field = f.OverlayFields[i];
    // An unnamed field is left out, as the reader would merge the next field into it.
    if (field.Field.isEmpty()) continue;
    lines << QString();
    lines << (field.Type == FieldType::kList ? QStringLiteral("List = ") : QStringLiteral("Field = ")) +
                 one_line(field.Field);
    if (!field.Comment.isEmpty()) lines << QStringLiteral("Comment = ") + one_line(field.Comment);
    lines << QStringLiteral("Selected = %1").arg(field.Selected);
    for (int j = 1; j <= field.Texts.upper_bound(); ++j) {
      lines << QStringLiteral("Text = ") + one_line(field.Texts[j]);
      // The comment list may be shorter than the texts, so its bound is tested before the element
      // is read.
      if (j <= field.TextComments.upper_bound() && !field.TextComments[j].isEmpty()) {
        lines << QStringLiteral("TextComment = ") + one_line(field.TextComments[j]);
      }
    }
  }
  return write_line_file(path, lines);
}

}  // namespace workspace
