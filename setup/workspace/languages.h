#pragma once
// Language files: "KX-Labels_" + code + ".lng" in the data folder carries
// the captions, tooltips and tags of the windows' controls, chapter by
// chapter, and replacement texts for the message table. The language
// template "ZEB-Setup_.lng" collects every window's current texts and every
// default message.
//
// Windows are seen through LanguageWindow and LanguageControl, so the rules
// hold for any control tree; widgets/language_widgets.h maps Qt windows onto
// them.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "setup/workspace/tables.h"

namespace workspace {

struct Environment;
class StateOwner;
struct Workspace;

// What kind of control a control is, as far as the template writer cares.
enum class ControlKind {
  kLabel,
  kFrame,
  kCheckBox,
  kCommandButton,
  kOptionButton,
  kPicture,
  kImage,
  kMenu,
  kOther,
};

// A named control of a window. A property the control lacks reads as "" and
// ignores being set.
class LanguageControl {
 public:
  virtual ~LanguageControl() = default;
  virtual QString name() const = 0;
  // The element's index in a control array; -1 for a control of its own.
  virtual int index() const { return -1; }
  virtual ControlKind kind() const = 0;
  virtual QString caption() const { return QString(); }
  virtual QString tooltip() const { return QString(); }
  virtual QString tag() const { return QString(); }
  virtual void set_caption(const QString&) {}
  virtual void set_tooltip(const QString&) {}
  virtual void set_tag(const QString&) {}
};

// A window: its name (the language file's chapter), caption and tag, and its
// controls in the window's control order.
class LanguageWindow {
 public:
  virtual ~LanguageWindow() = default;
  virtual QString name() const = 0;
  virtual QString caption() const = 0;
  virtual QString tag() const = 0;
  virtual void set_caption(const QString& text) = 0;
  virtual void set_tag(const QString& text) = 0;
  virtual std::vector<LanguageControl*> controls() = 0;
};

// The main window's texts around its language combo box.
inline constexpr char kLanguageRestartNotice[] =
    "RESTART! Language setting will take effect after the application restart";
inline constexpr char kLanguageComboTooltip[] =
    "Select the application language. Please restart application after change!";

// The language file of the code: its existing spelling in the data folder
// when there is one, else data folder + "KX-Labels_" + code + ".lng".
QString language_file_path(const Environment& env, const QString& code);
// Data folder + "ZEB-Setup_.lng" (its existing spelling when there is one).
QString language_template_path(const Environment& env);

// The languages offered.
struct LanguageList {
  StringList LanguageCodes;  // upper case
  StringList LanguageNames;
};
// The "KX-Labels_*.lng" files of the folder whose second line is
// "Language=" + name.
LanguageList read_language_list(const QString& folder);
// LanguageCodes and LanguageNames = read_language_list of the program
// folder; announces kSettings.
void list_languages(StateOwner& owner);

// What a language file holds.
struct LanguageFile {
  List<LanguageEntry> LanguageEntries;
  List<LanguageMessage> LanguageMessages;
};
// The language file at `path`; a missing file gives no entries.
LanguageFile read_language_file(const QString& path);

// Replaces LanguageEntries and LanguageMessages with the file of the code
// and switches the template mode off; a missing file (or a code that holds a
// separator) leaves both empty. Announces kSettings.
void restore_language_file(StateOwner& owner, const QString& code);

// Message n (0 to 400) from the loaded language's "MSG(n)" text when there is
// one, else the default; in template mode the non-empty default is collected
// into LanguageMessages and the table is left alone. A step of an edit of
// the state (load_default_MSG runs it on the owner's state).
void set_MSG(Workspace& w, int n, const QString& text);

// Puts the loaded entries of the window's chapter on the window and each of
// its controls: the first entry in file order of the same name whose index
// is -1 or the control's own; empty texts change nothing.
void translate_form(const LanguageState& language, LanguageWindow& window);

// restore_language_file(Tongue), load_default_MSG, translate_form(window).
void apply_language(StateOwner& owner, LanguageWindow& window);

// Starts a new template with its first two lines.
void save_language_template(StateOwner& owner);
// Adds the window's chapter to the template being written.
void save_language_chapter(StateOwner& owner, LanguageWindow& window);
// Collects the default messages, finishes the template and writes it: into
// the data folder, beside the language files, or into RootFolder when the
// data folder cannot be written; the operator is told where (or that it failed). Then the program
// ends (the services' end_program). The path written, "" on failure or when no
// template was started.
QString save_language_messages(StateOwner& owner);

// The whole template: save_language_template, `writeChapter` for each of
// the `windows` in their order (it loads that window and calls
// save_language_chapter for it), save_language_messages.
QString cmdTONGUE_Click(StateOwner& owner, const QStringList& windows,
                        const std::function<void(const QString& windowName)>& writeChapter);

// The main window's combo entries: code + " " + name per language found.
QStringList language_combo_entries(const LanguageState& language);
// The entry (from 0) whose code equals Tongue exactly, the last when several
// do; -1 when none does.
int language_combo_selection(const Workspace& ws);
// Tongue = the chosen entry's text up to its first blank, upper-cased; takes
// effect at the next start.
void comboLANG_Click(StateOwner& owner, const QString& entryText);

}  // namespace workspace
