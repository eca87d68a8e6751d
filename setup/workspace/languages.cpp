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

const char* const kLanguageTemplateWindows[19] = {
    "frmABOUT",
    "frmADD_OVERLAY",
    "frmBIND_OVERLAY",
    "frmCALENDAR",
    "frmEXPORT_IMPORT_WIZARD",
    "frmEXPORT_USB",
    "frmFPS_DURATION",
    "frmINPUTBOX",
    "frmMACHINE_WIZARD",
    "frmMAIN",
    "frmMANAGE_PROGRAMS",
    "frmPREPARING",
    "frmPROGRAMME",
    "frmSEL_IMAGE",
    "frmSETUP_EXT_CONTROL",
    "frmSETUP_IMPORT_AUTO",
    "frmSETUP_MACHINE",
    "frmTEMPL_INFO",
    "frmTEMPL_WIZARD",
};

namespace {

const QString kFilePrefix = QStringLiteral("KX-Labels_");
const QString kFileSuffix = QStringLiteral(".lng");
const QString kTemplateName = QStringLiteral("ZEB-Setup_.lng");
const QString kEmptyTag = QStringLiteral("empty");

LanguageState& language() { return workspace().language; }

// The template's lines while it is being put together; written at the end
// all at once, so the windows loaded in between may use line files freely.
QStringList& templateLines() { return language().TemplateLines; }

QString withLineBreaks(QString text) { return text.replace(QLatin1Char('|'), QStringLiteral("\r\n")); }

// A text on one template line: a caption's breaks as "|" (read back as
// breaks), any other text's breaks as blanks.
QString captionLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  text.replace(QLatin1Char('\r'), QLatin1Char('|'));
  return text.replace(QLatin1Char('\n'), QLatin1Char('|'));
}
QString plainLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The existing spelling of folder + name, else folder + name.
QString inFolder(const QString& folder, const QString& name) {
  const QString path = platform::joinPath(folder, name);
  const QString found = platform::resolveCase(path);
  return found.isEmpty() ? path : found;
}

const LanguageEntry* findEntry(const QString& chapter, const QString& name, int index) {
  for (const LanguageEntry& e : language().LanguageEntries)
    if (e.Chapter == chapter && e.Name == name && (e.Index == -1 || e.Index == index)) return &e;
  return nullptr;
}

void controlBlock(QStringList& out, LanguageControl& c) {
  const QString name = c.name();
  switch (c.kind()) {
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::CheckBox:
    case ControlKind::CommandButton:
    case ControlKind::OptionButton: {
      const QString tag = c.tag();
      if (tag == kEmptyTag) return;
      const QString caption = c.caption();
      const QString tooltip = c.tooltip();
      out << QString();
      out << QStringLiteral("Name=") + name +
                 (c.index() >= 0 ? QLatin1Char(' ') + QString::number(c.index()) : QString());
      if (!caption.isEmpty()) out << QStringLiteral("Caption=") + captionLine(caption);
      if (!tooltip.isEmpty()) out << QStringLiteral("Tooltip=") + plainLine(tooltip);
      if (!tag.isEmpty()) out << QStringLiteral("Tag=") + plainLine(tag);
      return;
    }
    case ControlKind::Picture:
    case ControlKind::Image: {
      const QString tooltip = c.tooltip();
      if (tooltip.isEmpty() || c.tag() == kEmptyTag) return;
      out << QString() << QStringLiteral("Name=") + name << QStringLiteral("Tooltip=") + plainLine(tooltip);
      return;
    }
    case ControlKind::Menu: {
      const QString caption = c.caption();
      if (caption.isEmpty() || caption == QLatin1String("-")) return;
      out << QString() << QStringLiteral("Name=") + name << QStringLiteral("Caption=") + captionLine(caption);
      return;
    }
    case ControlKind::Other:
      return;
  }
}

QString separatorLine() { return QString(38, QLatin1Char('_')); }

}  // namespace

QString language_file_path(const QString& code) {
  return inFolder(workspace().env.programFolder, kFilePrefix + code + kFileSuffix);
}

QString language_template_path() { return inFolder(workspace().env.programFolder, kTemplateName); }

LanguageList read_language_list(const QString& folder) {
  LanguageList out;
  const QString resolved = platform::resolveCase(folder);
  if (resolved.isEmpty()) return out;
  for (const QString& file : platform::listFolder(resolved, kFilePrefix + QStringLiteral("*") + kFileSuffix)) {
    common::LineFile f;
    f.openIn(platform::joinPath(resolved, file), common::kTextDetect);
    if (!f.ok()) continue;
    f.readIniLine();
    f.readIniLine();
    const QString key = f.IniKey.toLower();
    const QString name = f.IniLine;
    if (key != QLatin1String("language")) continue;
    const QString code = file.mid(kFilePrefix.size(), file.size() - kFilePrefix.size() - kFileSuffix.size());
    if (common::TrimBlanks(code).isEmpty()) continue;
    out.LanguageCodes.append(code.toUpper());
    out.LanguageNames.append(name);
  }
  return out;
}

void list_languages() {
  const LanguageList list = read_language_list(workspace().env.programFolder);
  owner().change(Aspect::kSettings, [&](Workspace& w) {
    w.language.LanguageCodes = list.LanguageCodes;
    w.language.LanguageNames = list.LanguageNames;
  });
}

LanguageFile read_language_file(const QString& path) {
  LanguageFile out;
  QString chapter;
  bool messageMode = false;
  readIniLines(path, common::kTextDetect, [&](const QString& key, const QString& value) {
    List<LanguageEntry>& entries = out.LanguageEntries;
    List<LanguageMessage>& messages = out.LanguageMessages;
    if (key == QLatin1String("chapter") || key == QLatin1String("name")) {
      if (key == QLatin1String("chapter")) chapter = value;
      LanguageEntry e;
      e.Chapter = chapter;
      QString rest = value;
      QString token;
      common::TakeToken(rest, token, QStringLiteral(" "));
      e.Name = common::TrimBlanks(token);
      e.Index = common::TrimBlanks(rest).isEmpty() ? -1 : wholeNumber(rest);
      entries.append(e);
      messageMode = false;
    } else if (key == QLatin1String("caption")) {
      if (messageMode)
        messages[messages.upperBound()].Text = withLineBreaks(value);
      else
        entries[entries.upperBound()].Caption = withLineBreaks(value);
    } else if (key == QLatin1String("tag")) {
      entries[entries.upperBound()].Tag = value;
    } else if (key == QLatin1String("tooltip")) {
      entries[entries.upperBound()].Tooltip = value;
    } else if (key == QLatin1String("message")) {
      LanguageMessage m;
      m.Key = value;
      messages.append(m);
      messageMode = true;
    }
  });
  return out;
}

void restore_language_file(const QString& code) {
  // The code comes from the start-up file: it names a file of the program
  // folder, never one elsewhere.
  const bool plain = !code.contains(QLatin1Char('/')) && !code.contains(QLatin1Char('\\'));
  const LanguageFile file = plain ? read_language_file(language_file_path(code)) : LanguageFile();
  owner().change(Aspect::kSettings, [&](Workspace& w) {
    LanguageState& l = w.language;
    l.LanguageTemplateMode = false;
    l.LanguageEntries = file.LanguageEntries;
    l.LanguageMessages = file.LanguageMessages;
  });
}

void set_MSG(int n, const QString& text) {
  LanguageState& l = language();
  const QString key = QStringLiteral("MSG(") + QString::number(n) + QLatin1Char(')');
  if (l.LanguageTemplateMode) {
    if (!text.isEmpty()) l.LanguageMessages.append(LanguageMessage{key, text});
    return;
  }
  if (n < 0 || n >= kMessageCount) return;
  QString& slot = workspace().messages.text[n];
  for (const LanguageMessage& m : l.LanguageMessages) {
    if (m.Key == key) {
      slot = m.Text;
      return;
    }
  }
  slot = text;
}

void translate_form(LanguageWindow& window) {
  const QString chapter = window.name();
  if (const LanguageEntry* e = findEntry(chapter, chapter, -1)) {
    if (!e->Caption.isEmpty()) window.setCaption(e->Caption);
    if (!e->Tag.isEmpty()) window.setTag(e->Tag);
  }
  for (LanguageControl* c : window.controls()) {
    const LanguageEntry* e = findEntry(chapter, c->name(), c->index());
    if (e == nullptr) continue;
    if (!e->Caption.isEmpty()) c->setCaption(e->Caption);
    if (!e->Tooltip.isEmpty()) c->setTooltip(e->Tooltip);
    if (!e->Tag.isEmpty()) c->setTag(e->Tag);
  }
}

void apply_language(LanguageWindow& window) {
  restore_language_file(startup().Tongue);
  load_default_MSG();
  translate_form(window);
}

void save_language_template() {
  const AppVersion& v = workspace().env.version;
  QStringList& out = templateLines();
  out.clear();
  out << QStringLiteral(";Tolsey ZEB Setup v%1.%2.%3 language file").arg(v.major).arg(v.minor).arg(v.revision);
  out << QStringLiteral("Language=") + language().TongueName;
  language().LanguageTemplateFile = 1;
}

void save_language_chapter(LanguageWindow& window) {
  if (language().LanguageTemplateFile == 0) return;
  QStringList& out = templateLines();
  out << QString() << separatorLine() << QStringLiteral("Chapter=") + window.name();
  if (window.tag() != kEmptyTag) out << QStringLiteral("Caption=") + captionLine(window.caption());
  out << QString();
  for (LanguageControl* c : window.controls()) controlBlock(out, *c);
}

QString save_language_messages() {
  LanguageState& l = language();
  if (l.LanguageTemplateFile == 0) return QString();

  const List<LanguageMessage> loaded = l.LanguageMessages;
  l.LanguageMessages.clear();
  l.LanguageTemplateMode = true;
  load_default_MSG();
  l.LanguageTemplateMode = false;
  const List<LanguageMessage> collected = l.LanguageMessages;
  l.LanguageMessages = loaded;

  QStringList& out = templateLines();
  out << QString() << separatorLine() << QStringLiteral(";Miscellaneous") << QString();
  for (const LanguageMessage& m : collected)
    out << QStringLiteral("Message=") + m.Key << QStringLiteral("Caption=") + m.Text;
  out << QString() << QStringLiteral(";EOF");
  const QStringList lines = out;
  out.clear();
  l.LanguageTemplateFile = 0;

  const QString title = QStringLiteral("Language template");
  const QString first = language_template_path();
  QString written;
  QString text;
  if (writeLineFile(first, lines)) {
    written = first;
    text = QStringLiteral("The language template was saved as:\r\n") + written;
  } else {
    const QString root = settings().RootFolder;
    const QString second = root.isEmpty() ? QString() : inFolder(root, kTemplateName);
    if (!second.isEmpty() && writeLineFile(second, lines)) {
      written = second;
      text =
          QStringLiteral("The program folder cannot be written.\r\nThe language template was saved as:\r\n") + written;
    } else {
      text = QStringLiteral("The language template could not be saved as:\r\n") + first +
             (second.isEmpty() ? QString() : QStringLiteral("\r\nnor as:\r\n") + second);
    }
  }
  owner().services().inform(text, title);
  owner().services().end_program();
  return written;
}

QString cmdTONGUE_Click(const std::function<void(const QString& windowName)>& writeChapter) {
  save_language_template();
  for (const char* name : kLanguageTemplateWindows)
    if (writeChapter) writeChapter(QString::fromLatin1(name));
  return save_language_messages();
}

QStringList language_combo_entries() {
  const LanguageState& l = language();
  QStringList entries;
  for (int i = 1; i <= l.LanguageCodes.upperBound(); ++i)
    entries << l.LanguageCodes[i] + QLatin1Char(' ') + l.LanguageNames[i];
  return entries;
}

int language_combo_selection() {
  const LanguageState& l = language();
  int selected = -1;
  for (int i = 1; i <= l.LanguageCodes.upperBound(); ++i)
    if (l.LanguageCodes[i] == startup().Tongue) selected = i - 1;
  return selected;
}

void comboLANG_Click(const QString& entryText) {
  const int blank = entryText.indexOf(QLatin1Char(' '));
  const QString tongue = (blank < 0 ? entryText : entryText.left(blank)).toUpper();
  owner().change(Aspect::kStartup, [&](Workspace& w) { w.startup.Tongue = tongue; });
}

}  // namespace workspace
