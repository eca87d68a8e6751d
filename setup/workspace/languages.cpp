/*
 * Reads language files into the workspace state, puts their texts on windows and into the message
 * table, and writes a template of the texts now in use. Loading runs through read_language_file
 * and restore_language_file; set_MSG and translate_form then pick from the loaded lists. Writing
 * is a fixed sequence: save_language_template opens the template, save_language_chapter adds one
 * window, and save_language_messages closes it, writes the file and ends the program. Both
 * directions share LanguageMessages, where set_MSG looks texts up or, in template mode, collects
 * the defaults. LanguageTemplateFile tells whether a template is under way.
 */
#include "setup/workspace/languages.h"

#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

const QString kFilePrefix = QStringLiteral("KX-Labels_");
const QString kFileSuffix = QStringLiteral(".lng");
const QString kTemplateName = QStringLiteral("ZEB-Setup_.lng");
const QString kEmptyTag = QStringLiteral("empty");

QString with_line_breaks(QString text) { return text.replace(QLatin1Char('|'), QStringLiteral("\r\n")); }

// A text on one template line: a caption's breaks as "|" (read back as
// breaks), any other text's breaks as blanks.
QString caption_line(QString text) {
  // The pair goes first so that one break gives one bar: "A", CR LF, "B" becomes "A|B", where
  // replacing CR and LF singly would give "A||B".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  text.replace(QLatin1Char('\r'), QLatin1Char('|'));
  return text.replace(QLatin1Char('\n'), QLatin1Char('|'));
}
QString plain_line(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The existing spelling of folder + name, else folder + name.
QString in_folder(const QString& folder, const QString& name) {
  const QString path = platform::join_path(folder, name);
  const QString found = platform::resolve_case(path);
  return found.isEmpty() ? path : found;
}

const LanguageEntry* find_entry(const LanguageState& language, const QString& chapter, const QString& name, int index) {
  // An entry without an index fits every element of a control array, and the first fit wins. An
  // indexed entry therefore has to stand before the general one of the same name to have an
  // effect. The pointer returned leads into `language` and holds only while that list is
  // unchanged.
  for (const LanguageEntry& e : language.LanguageEntries)
    if (e.Chapter == chapter && e.Name == name && (e.Index == -1 || e.Index == index)) return &e;
  return nullptr;
}

void control_block(QStringList& out, LanguageControl& c) {
  const QString name = c.name();
  switch (c.kind()) {
    case ControlKind::kLabel:
    case ControlKind::kFrame:
    case ControlKind::kCheckBox:
    case ControlKind::kCommandButton:
    case ControlKind::kOptionButton: {
      const QString tag = c.tag();
      // The tag "empty" keeps a control out of the template altogether, even when it has a caption
      // or a tooltip.
      if (tag == kEmptyTag) return;
      const QString caption = c.caption();
      const QString tooltip = c.tooltip();
      out << QString();
      // Element 3 of an array "cmdX" is written as "Name=cmdX 3", which read_language_file splits
      // into name and index again; a control of its own gets no number.
      out << QStringLiteral("Name=") + name +
                 (c.index() >= 0 ? QLatin1Char(' ') + QString::number(c.index()) : QString());
      if (!caption.isEmpty()) out << QStringLiteral("Caption=") + caption_line(caption);
      if (!tooltip.isEmpty()) out << QStringLiteral("Tooltip=") + plain_line(tooltip);
      if (!tag.isEmpty()) out << QStringLiteral("Tag=") + plain_line(tag);
      return;
    }
    case ControlKind::kPicture:
    case ControlKind::kImage: {
      const QString tooltip = c.tooltip();
      if (tooltip.isEmpty() || c.tag() == kEmptyTag) return;
      // No index is written here, so the entry reads back with index -1 and fits all elements of
      // an array of this name.
      out << QString() << QStringLiteral("Name=") + name << QStringLiteral("Tooltip=") + plain_line(tooltip);
      return;
    }
    case ControlKind::kMenu: {
      const QString caption = c.caption();
      if (caption.isEmpty() || caption == QLatin1String("-")) return;
      out << QString() << QStringLiteral("Name=") + name << QStringLiteral("Caption=") + caption_line(caption);
      return;
    }
    case ControlKind::kOther: return;
  }
}

QString separator_line() { return QString(38, QLatin1Char('_')); }

}  // namespace

QString language_file_path(const Environment& env, const QString& code) {
  return in_folder(env.dataFolder, kFilePrefix + code + kFileSuffix);
}

QString language_template_path(const Environment& env) { return in_folder(env.dataFolder, kTemplateName); }

LanguageList read_language_list(const QString& folder) {
  LanguageList out;
  const QString resolved = platform::resolve_case(folder);
  if (resolved.isEmpty()) return out;
  for (const QString& file : platform::list_folder(resolved, kFilePrefix + QStringLiteral("*") + kFileSuffix)) {
    common::LineFile f;
    f.open_in(platform::join_path(resolved, file), common::kTextDetect);
    if (!f.ok()) continue;
    // The first read only steps over the opening line, which in a template is the ";" line; the
    // key and value tested below come from the second.
    f.read_ini_line();
    f.read_ini_line();
    const QString key = f.IniKey.toLower();
    const QString name = f.IniLine;
    if (key != QLatin1String("language")) continue;
    // The code is what stands between prefix and suffix: "KX-Labels_de.lng" has 16 characters,
    // less 10 and 4 leaves 2, so "de" is cut out and listed as "DE". A name with nothing or only
    // blanks there is passed over.
    const QString code = file.mid(kFilePrefix.size(), file.size() - kFilePrefix.size() - kFileSuffix.size());
    if (common::trim_blanks(code).isEmpty()) continue;
    out.LanguageCodes.append(code.toUpper());
    out.LanguageNames.append(name);
  }
  return out;
}

void list_languages(StateOwner& owner) {
  const LanguageList list = read_language_list(owner.env().dataFolder);
  owner.change(Aspect::kSettings, [&](Workspace& w) {
    w.language.LanguageCodes = list.LanguageCodes;
    w.language.LanguageNames = list.LanguageNames;
  });
}

// Works line by line with two pieces of memory: the chapter that following names belong to, and
// messageMode, which says whether the next caption goes to the last message or to the last entry.
// Tags and tooltips go to the last entry in either mode.
LanguageFile read_language_file(const QString& path) {
  LanguageFile out;
  QString chapter;
  bool messageMode = false;
  read_ini_lines(path, common::kTextDetect, [&](const QString& key, const QString& value) {
    List<LanguageEntry>& entries = out.LanguageEntries;
    List<LanguageMessage>& messages = out.LanguageMessages;
    if (key == QLatin1String("chapter") || key == QLatin1String("name")) {
      // A chapter line also makes an entry of its own, with the window's name as both Chapter and
      // Name; translate_form finds the window's caption and tag through it.
      if (key == QLatin1String("chapter")) chapter = value;
      LanguageEntry e;
      e.Chapter = chapter;
      QString rest = value;
      QString token;
      // "cmdX 3" gives the name "cmdX" and index 3; "cmdX" alone leaves `rest` blank and gives -1,
      // the index that fits any element.
      common::TakeToken(rest, token, QStringLiteral(" "));
      e.Name = common::trim_blanks(token);
      e.Index = common::trim_blanks(rest).isEmpty() ? -1 : whole_number(rest);
      entries.append(e);
      messageMode = false;
    } else if (key == QLatin1String("caption")) {
      if (messageMode)
        messages[messages.upper_bound()].Text = with_line_breaks(value);
      else
        entries[entries.upper_bound()].Caption = with_line_breaks(value);
    } else if (key == QLatin1String("tag")) {
      entries[entries.upper_bound()].Tag = value;
    } else if (key == QLatin1String("tooltip")) {
      entries[entries.upper_bound()].Tooltip = value;
    } else if (key == QLatin1String("message")) {
      LanguageMessage m;
      m.Key = value;
      messages.append(m);
      messageMode = true;
    }
  });
  return out;
}

void restore_language_file(StateOwner& owner, const QString& code) {
  // The code comes from the start-up file: it names a file of the program
  // folder, never one elsewhere.
  const bool plain = !code.contains(QLatin1Char('/')) && !code.contains(QLatin1Char('\\'));
  const LanguageFile file = plain ? read_language_file(language_file_path(owner.env(), code)) : LanguageFile();
  // The file has been read in full by now, so entries, messages and mode change together in one
  // edit. Template mode must be off, or the load_default_MSG that follows would collect texts
  // instead of filling the table.
  owner.change(Aspect::kSettings, [&](Workspace& w) {
    LanguageState& l = w.language;
    l.LanguageTemplateMode = false;
    l.LanguageEntries = file.LanguageEntries;
    l.LanguageMessages = file.LanguageMessages;
  });
}

void set_MSG(Workspace& w, int n, const QString& text) {
  LanguageState& l = w.language;
  const QString key = QStringLiteral("MSG(") + QString::number(n) + QLatin1Char(')');
  if (l.LanguageTemplateMode) {
    // Collecting comes before the range check and the lookup, so neither the table nor a loaded
    // text plays a part in it.
    if (!text.isEmpty()) l.LanguageMessages.append(LanguageMessage{key, text});
    return;
  }
  if (n < 0 || n >= kMessageCount) return;
  QString& slot = w.messages.text[n];
  // The first message with the key wins, and its text is taken even when empty; this differs from
  // translate_form, where an empty text leaves the old one standing.
  for (const LanguageMessage& m : l.LanguageMessages) {
    if (m.Key == key) {
      slot = m.Text;
      return;
    }
  }
  slot = text;
}

void translate_form(const LanguageState& language, LanguageWindow& window) {
  const QString chapter = window.name();
  // The window is looked up as if it were a control named like its own chapter, which matches the
  // entry made from the "Chapter=" line.
  if (const LanguageEntry* e = find_entry(language, chapter, chapter, -1)) {
    if (!e->Caption.isEmpty()) window.set_caption(e->Caption);
    if (!e->Tag.isEmpty()) window.set_tag(e->Tag);
  }
  for (LanguageControl* c : window.controls()) {
    const LanguageEntry* e = find_entry(language, chapter, c->name(), c->index());
    if (e == nullptr) continue;
    if (!e->Caption.isEmpty()) c->set_caption(e->Caption);
    if (!e->Tooltip.isEmpty()) c->set_tooltip(e->Tooltip);
    if (!e->Tag.isEmpty()) c->set_tag(e->Tag);
  }
}

// The order matters: the default messages are laid over the texts that the first step loads, and
// translate_form reads the entries from that same step.
void apply_language(StateOwner& owner, LanguageWindow& window) {
  restore_language_file(owner, owner.state().startup.Tongue);
  load_default_MSG(owner);
  translate_form(owner.state().language, window);
}

void save_language_template(StateOwner& owner) {
  const AppVersion& v = owner.env().version;
  owner.change(Aspect::kSettings, [&](Workspace& w) {
    // The template's lines while it is being put together; written at the
    // end all at once, so the windows loaded in between may use line files
    // freely.
    QStringList& out = w.language.TemplateLines;
    // Drops the lines of an earlier template that was begun but not finished.
    out.clear();
    out << QStringLiteral(";Tolsey ZEB Setup v%1.%2.%3 language file").arg(v.major).arg(v.minor).arg(v.revision);
    // The name has to stay on the second line, since read_language_list looks for "Language="
    // there and nowhere else.
    out << QStringLiteral("Language=") + w.language.TongueName;
    w.language.LanguageTemplateFile = 1;
  });
}

void save_language_chapter(StateOwner& owner, LanguageWindow& window) {
  if (owner.state().language.LanguageTemplateFile == 0) return;
  QStringList chapter;
  chapter << QString() << separator_line() << QStringLiteral("Chapter=") + window.name();
  // For a window tagged "empty" only the caption is left out; the chapter line and the controls'
  // blocks are still written.
  if (window.tag() != kEmptyTag) chapter << QStringLiteral("Caption=") + caption_line(window.caption());
  chapter << QString();
  for (LanguageControl* c : window.controls()) control_block(chapter, *c);
  owner.change(Aspect::kSettings, [&](Workspace& w) { w.language.TemplateLines << chapter; });
}

namespace {

// The default messages as the template collects them: the table is filled
// in template mode with no loaded texts, then the loaded ones come back.
List<LanguageMessage> collect_default_messages(StateOwner& owner) {
  // This has to be a copy, because the edit below clears the list. Without the clearing, loaded
  // translations would end up among the collected defaults.
  const List<LanguageMessage> loaded = owner.state().language.LanguageMessages;
  owner.change(Aspect::kSettings, [](Workspace& w) {
    w.language.LanguageMessages.clear();
    w.language.LanguageTemplateMode = true;
  });
  load_default_MSG(owner);
  const List<LanguageMessage> collected = owner.state().language.LanguageMessages;
  owner.change(Aspect::kSettings, [&](Workspace& w) {
    w.language.LanguageTemplateMode = false;
    w.language.LanguageMessages = loaded;
  });
  return collected;
}

}  // namespace

QString save_language_messages(StateOwner& owner) {
  if (owner.state().language.LanguageTemplateFile == 0) return QString();

  const List<LanguageMessage> collected = collect_default_messages(owner);
  QStringList lines = owner.state().language.TemplateLines;
  lines << QString() << separator_line() << QStringLiteral(";Miscellaneous") << QString();
  for (const LanguageMessage& m : collected)
    lines << QStringLiteral("Message=") + m.Key << QStringLiteral("Caption=") + m.Text;
  lines << QString() << QStringLiteral(";EOF");
  // The template is closed before the write is tried, so it is over even if both places fail.
  // `lines` is a copy and keeps the text.
  owner.change(Aspect::kSettings, [](Workspace& w) {
    w.language.TemplateLines.clear();
    w.language.LanguageTemplateFile = 0;
  });

  const MessageTable& m = owner.state().messages;
  const QString title = MSG(m, msg::kLanguageTemplateTitle);
  const QString first = language_template_path(owner.env());
  QString written;
  QString text;
  if (write_line_file(first, lines)) {
    // Saved where it belongs: the program ends at once.
    written = first;
  } else {
    // The second place is tried only when RootFolder is set. Without it the operator's message
    // names the first path alone, otherwise both paths.
    const QString root = owner.state().settings.RootFolder;
    const QString second = root.isEmpty() ? QString() : in_folder(root, kTemplateName);
    if (!second.isEmpty() && write_line_file(second, lines)) {
      written = second;
      text = MSG(m, {msg::kLanguageTemplateSavedInRoot, {written}});
    } else {
      text = second.isEmpty() ? MSG(m, {msg::kLanguageTemplateNotSaved, {first}})
                              : MSG(m, {msg::kLanguageTemplateNotSavedEither, {first, second}});
    }
  }
  if (!text.isEmpty()) owner.services().inform(text, title);
  // Reached after success and failure alike; only the early return for a template that was never
  // started leaves the program running.
  owner.services().end_program();
  return written;
}

QString cmdTONGUE_Click(StateOwner& owner, const QStringList& windows,
                        const std::function<void(const QString& windowName)>& writeChapter) {
  // The start has to come before the chapters, since save_language_chapter does nothing until
  // LanguageTemplateFile is set, and the messages come last because they end the program.
  save_language_template(owner);
  for (const QString& name : windows)
    if (writeChapter) writeChapter(name);
  return save_language_messages(owner);
}

QStringList language_combo_entries(const LanguageState& l) {
  QStringList entries;
  // The code stands first and a blank follows it, because comboLANG_Click recovers the code by
  // cutting the entry at its first blank.
  for (int i = 1; i <= l.LanguageCodes.upper_bound(); ++i)
    entries << l.LanguageCodes[i] + QLatin1Char(' ') + l.LanguageNames[i];
  return entries;
}

int language_combo_selection(const Workspace& ws) {
  const LanguageState& l = ws.language;
  int selected = -1;
  // The lists count from 1 and the combo box from 0, so language 1 is entry 0. The loop runs on
  // after a match, which lets the last one win.
  for (int i = 1; i <= l.LanguageCodes.upper_bound(); ++i)
    if (l.LanguageCodes[i] == ws.startup.Tongue) selected = i - 1;
  return selected;
}

void comboLANG_Click(StateOwner& owner, const QString& entryText) {
  // "DE Deutsch" gives "DE"; an entry without a blank is taken whole. Only the start-up setting
  // changes, and the loaded texts stay as they are.
  const int blank = entryText.indexOf(QLatin1Char(' '));
  const QString tongue = (blank < 0 ? entryText : entryText.left(blank)).toUpper();
  owner.change(Aspect::kStartup, [&](Workspace& w) { w.startup.Tongue = tongue; });
}

}  // namespace workspace
