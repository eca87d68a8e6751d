// The documentation pages the package installs: Markdown becomes an HTML
// page whose headings carry the anchors links use, whose links lead only to
// pages and pictures installed with it, and the real pages of docs/ keep
// every heading, link and picture they have.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tools/installdata/doc_html.h"

namespace {

using helpdoc::documentation_html;
using helpdoc::heading_anchor;

// Checks the conversion from Markdown to HTML at four levels: a single anchor, a small sample
// page, the real pages, and writing to a file. Small helpers pull anchors, links and picture paths
// out of the HTML as sets, which are then compared with what the source asks for. This list tells
// the converter which Markdown links may stay links, and it also names the pages read from the
// docs folder. The check of the real pages converts them all before following links, because a
// link may lead to an anchor in another page.
const QStringList kInstalledPages = {QStringLiteral("operator-guide.md"), QStringLiteral("programs.md")};

// The pattern needs a capture group, as its first one is what gets collected. Being a set, the
// result loses order and repeats.
QSet<QString> matches(const QString& html, const QString& pattern) {
  QSet<QString> found;
  auto it = QRegularExpression(pattern).globalMatch(html);
  while (it.hasNext()) found.insert(it.next().captured(1));
  return found;
}

// Finds an anchor only when name is the first attribute and stands in double quotes; links()
// depends on the same form with href.
QSet<QString> anchors(const QString& html) { return matches(html, QStringLiteral("<a name=\"([^\"]*)\"")); }
QSet<QString> links(const QString& html) { return matches(html, QStringLiteral("<a href=\"([^\"]*)\"")); }

// A failed open is reported but does not stop the test, since gtest's ASSERT macros cannot be used
// in a function that returns a value. The caller then gets empty text.
QString read_text(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(f.readAll());
}

// The expected values show the rule: letters become lower case, blanks become hyphens, and commas,
// colons, apostrophes and brackets vanish, while hyphens and underscores stay. So "psd_inspect
// (2)" gives "psd_inspect-2".
TEST(DocumentationHtml, HeadingAnchorsAreThoseLinksName) {
  const struct {
    const char* heading;
    const char* anchor;
  } cases[] = {
      {"The workspace", "the-workspace"},
      {"A first overlay, step by step", "a-first-overlay-step-by-step"},
      {"Operator's guide", "operators-guide"},
      {"KX-Pictor", "kx-pictor"},
      {"kx-sim, the machine simulator", "kx-sim-the-machine-simulator"},
      {"Templates: the template wizard", "templates-the-template-wizard"},
      {"Text layers and fonts", "text-layers-and-fonts"},
      {"psd_inspect (2)", "psd_inspect-2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(heading_anchor(QString::fromUtf8(c.heading)), QString::fromUtf8(c.anchor)) << c.heading;
}

TEST(DocumentationHtml, LinksLeadToInstalledPagesOrLoseTheirTarget) {
  const QString html = documentation_html(
      QStringLiteral("# The guide\n\n"
                     "## The workspace\n\n"
                     "See [below](#the-workspace), [the programs](programs.md), [KX-Pictor](programs.md#kx-pictor),\n"
                     "[the conventions](conventions.md#tests), [the README](../README.md) and [the "
                     "site](https://zeb-setup.example.org/).\n\n"
                     "![The main window](screenshots/main.png)\n"),
      kInstalledPages);
  EXPECT_TRUE(html.contains(QStringLiteral("<title>The guide</title>")));
  EXPECT_EQ(anchors(html), (QSet<QString>{"the-guide", "the-workspace"}));
  // programs.md is in the list, so its extension becomes .html and the part after "#" is kept. The
  // web address passes unchanged, and conventions.md and README.md are missing from the set
  // because they are not in the list.
  EXPECT_EQ(links(html), (QSet<QString>{"#the-workspace", "programs.html", "programs.html#kx-pictor",
                                        "https://zeb-setup.example.org/"}));
  // The links to files that are not installed keep their words.
  EXPECT_TRUE(html.contains(QStringLiteral("the conventions")));
  EXPECT_TRUE(html.contains(QStringLiteral("the README")));
  EXPECT_FALSE(html.contains(QStringLiteral(".md")));
  // The picture path stays relative, so the page and its screenshots folder must keep their places
  // to each other.
  EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"screenshots/main.png\"")));
}

// The pages as the build installs them: every heading of the source has its
// text and its anchor (a stray tag of the source would swallow the rest of
// the page), every link within or between them finds its anchor, and every
// picture lies in docs/.
TEST(DocumentationHtml, TheInstalledPagesKeepEveryHeadingLinkAndPicture) {
  // Keyed by the .html name, the form links have after conversion, so a link's file part can be
  // looked up directly.
  QMap<QString, QString> pages;
  for (const QString& name : kInstalledPages) {
    const QString source = read_text(QStringLiteral(KX_DOCS_DIR "/") + name);
    const QString html = documentation_html(source, kInstalledPages);
    pages.insert(QString(name).replace(QStringLiteral(".md"), QStringLiteral(".html")), html);
    QSet<QString> headings;
    for (const QString& line : source.split(QLatin1Char('\n'))) {
      // A heading is one to six "#" and a blank at the start of a line. Its expected anchor comes
      // from heading_anchor, whose own results are checked in the first test.
      const auto m = QRegularExpression(QStringLiteral("^#{1,6} (.+)$")).match(line);
      if (m.hasMatch()) headings.insert(heading_anchor(m.captured(1).trimmed()));
    }
    // Equal sets mean no heading lost and no anchor added; two headings with the same anchor count
    // once.
    EXPECT_EQ(anchors(html), headings) << name.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<br /></h")), 0) << name.toStdString() << ": an empty heading";
    for (const QString& picture : matches(html, QStringLiteral("<img src=\"([^\"]*)\""))) {
      EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KX_DOCS_DIR "/") + picture)) << picture.toStdString();
    }
  }
  for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
    for (const QString& link : links(page.value())) {
      if (link.startsWith(QLatin1String("http"))) continue;
      // Three forms occur: "#the-workspace" has an empty file part and means the page itself,
      // "programs.html" has no "#" and needs just the page, and "programs.html#kx-pictor" needs
      // both page and anchor.
      const int hash = link.indexOf(QLatin1Char('#'));
      const QString file = hash < 0 ? link : link.left(hash);
      const QString target = file.isEmpty() ? page.key() : file;
      // This must stop the test, because pages[target] would insert an empty page for an unknown
      // name into the map being walked.
      ASSERT_TRUE(pages.contains(target)) << page.key().toStdString() << ": " << link.toStdString();
      if (hash >= 0) {
        EXPECT_TRUE(anchors(pages[target]).contains(link.mid(hash + 1))) << link.toStdString();
      }
    }
  }
}

TEST(DocumentationHtml, AnUnreadablePageLeavesTheTargetAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath(QStringLiteral("page.html"));
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  // Closing flushes the text to disk, so that the later comparison reads "old" and not an empty
  // file.
  old.close();
  const QString untitled = dir.filePath(QStringLiteral("untitled.md"));
  QFile f(untitled);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no title line\n");
  f.close();
  // Two ways to fail: a source that does not exist, and one that can be read but has no title
  // line.
  for (const QString& source : {dir.filePath(QStringLiteral("missing.md")), untitled}) {
    // Declared inside the loop, so a message from the first source cannot pass for one from the
    // second.
    QString error;
    EXPECT_NE(helpdoc::write_documentation_html(source, target, kInstalledPages, error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read_text(target), QStringLiteral("old"));
  }
  // The same target is used again, which shows that a usable source does replace an existing file
  // and returns 0.
  const QString good = dir.filePath(QStringLiteral("good.md"));
  QFile g(good);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write("# Good\n\ntext\n");
  g.close();
  QString error;
  EXPECT_EQ(helpdoc::write_documentation_html(good, target, kInstalledPages, error), 0) << error.toStdString();
  EXPECT_TRUE(read_text(target).contains(QStringLiteral("<title>Good</title>")));
}

}  // namespace
