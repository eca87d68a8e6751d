#pragma once
// The wizard on a template being edited (step 7 reached), with a scripted
// file dialog and an analysis that leaves the times files and font lists a
// test gives it.

#include <QDir>
#include <QDirIterator>
#include <QMap>

#include <deque>
#include <optional>

#include "common/linefiles.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphics_steps.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"

namespace templates_test {

// The analysis as the pipeline runs it, from tables: the target folder is
// emptied, every PSD and GIF of the template whose lower-cased name has an
// entry gets that times file in the target, the template's own times files
// are copied there, and a "fonts-dic.used" entry is written into the
// template folder; so is "keys.used" when a graphic has an entry of token
// lines (none for a graphic without tokens).
struct FakeAnalysis {
  QMap<QString, QByteArray> times;      // graphic file name (lower case) -> times file
  QMap<QString, QByteArray> fontsUsed;  // graphic file name (lower case) -> its font lines
  QMap<QString, QByteArray> keysUsed;   // graphic file name (lower case) -> its token lines
  int runs = 0;

  void run(const QString& root, const QString& name, const QString& target) {
    ++runs;
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    const QString folder = platform::with_trailing_separator(root) + name + QLatin1Char('/');
    QByteArray fonts;
    std::optional<QByteArray> keys;
    for (const QString& file : QDir(folder).entryList(QDir::Files)) {
      const QString lower = file.toLower();
      if (lower.endsWith(".times")) QFile::copy(folder + file, target + file);
      if (times.contains(lower)) testsupport::write_file(target + file.left(file.size() - 3) + "times", times[lower]);
      if (fontsUsed.contains(lower)) fonts += fontsUsed[lower];
      if (keysUsed.contains(lower)) keys = keys.value_or(QByteArray()) + keysUsed[lower];
    }
    QFile::remove(folder + "fonts-dic.used");
    if (!fonts.isEmpty()) testsupport::write_file(folder + "fonts-dic.used", "\xEF\xBB\xBF;used\r\n" + fonts);
    if (keys) testsupport::write_file(folder + "keys.used", "\xEF\xBB\xBF;keys.used\r\n" + *keys);
  }
};

// "name=value" lines (a ";" line is a comment), "/" turned into "\".
inline templates::TemplateFontList read_font_lines(const QString& path) {
  templates::TemplateFontList fonts;
  const QString real = platform::resolve_case(path);
  if (real.isEmpty()) return fonts;
  QByteArray data = testsupport::read_file(real);
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  for (const QByteArray& raw : data.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const int eq = line.indexOf('=');
    if (line.isEmpty() || line.startsWith(';') || eq <= 0) continue;
    templates::TemplateFont f;
    f.FontName = line.left(eq).trimmed();
    f.FontPath = line.mid(eq + 1).trimmed().replace('/', '\\');
    f.FontFile = f.FontPath.mid(f.FontPath.lastIndexOf('\\') + 1).toLower();
    fonts.append(f);
  }
  return fonts;
}

class GraphicsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    ASSERT_TRUE(write(programFolder() + "tv_resolutions.ini",
                      crlf({"resolution = 1920x1080 Full HD *", "pixels = 1920 1080", "framerate = 50", "fps = 50"})));
    workspace::restore_tv_resolutions_ini(*stateOwner);
    services.renderTemplatePreview = [this](const QString& root, const QString& name, const QString& target) {
      analysis.run(root, name, target);
      return pipeline::TemplateRenderRun();
    };
    services.askOpenFile = [this](const QString& title, const QString& filter, const QString& start) {
      dialogs.push_back({title, filter, start});
      if (chosen.empty()) return QString();
      const QString c = chosen.front();
      chosen.pop_front();
      return c;
    };
    services.shellOpen = [this](const QString& file) { opened << file; };
    services.readTemplateFonts = read_font_lines;
    services.saveTemplateFonts = [this](const QString& path, const templates::TemplateFontList& fonts) {
      savedFonts = fonts;
      QByteArray text = "\xEF\xBB\xBF;fonts used in this template\r\n";
      for (const templates::TemplateFont& f : fonts) {
        text += f.FontName.toUtf8() + "=" + f.FontPath.mid(f.FontPath.lastIndexOf('\\') + 1).toUtf8() + "\r\n";
      }
      return testsupport::write_file(path, text);
    };
    sources = base + "sources/";
    QDir().mkpath(sources);
  }

  // The wizard in mode 1 on the template `name`, on step 7.
  templates::TemplateWizard& editTemplate(const QString& name = "Sport") {
    if (!QFile::exists(templatesFolder + name + "/programme.ini")) make_template(name);
    templates::TemplateWizard& w = start(templates::kWizardManage);
    w.tree_step().TreeView1_NodeClick("All Templates/" + name + "/");
    w.tree_step().mnuEDITTEMPL_Click();
    w.resolution().cmdNEXT_EDIT0_Click();
    return w;
  }
  QString templateFolder() const { return workspace::owner().state().overlay.TemplateFolder; }
  QString source(const QString& name, const QByteArray& bytes) {
    write(sources + name, bytes);
    return sources + name;
  }
  const templates::TemplatesState& state() const { return wizardState.state(); }

  struct Dialog {
    QString title;
    QString filter;
    QString start;
  };
  FakeAnalysis analysis;
  std::deque<QString> chosen;
  std::vector<Dialog> dialogs;
  QStringList opened;
  templates::TemplateFontList savedFonts;
  QString sources;
};

}  // namespace templates_test
