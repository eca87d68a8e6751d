/*
 * Turns a Markdown help page into HTML by way of a QTextDocument. The text is read and checked,
 * parsed, given the look shared with the PDF, and then walked twice: once to name the headings,
 * once to rewrite the links. Anchors in links are passed on as written, so a link finds its
 * heading when its fragment is already spelled the way heading_anchor spells it.
 */
#include "tools/installdata/doc_html.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "platform/files.h"
#include "tools/installdata/help_pdf.h"

namespace helpdoc {

namespace {

// Every heading carries its anchor.
void name_headings(QTextDocument& doc) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0 || block.text().isEmpty()) continue;
    QTextCursor cursor(block);
    // The whole heading text is selected and the format merged, so the names are added while the
    // look set by dress_document stays.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorNames({heading_anchor(block.text())});
    cursor.mergeCharFormat(format);
  }
}

// The target of a link on the installed page: "" when it leads to a file
// that is not installed with the page.
QString installed_target(const QString& href, const QStringList& pages) {
  const QUrl url(href);
  if (!url.isRelative() || href.startsWith(QLatin1Char('#'))) return href;
  const QString path = url.path();
  if (!path.endsWith(QLatin1String(".md"))) return href;  // a picture beside the page
  if (!pages.contains(path)) return QString();
  // With "operator-guide.md" in the list, "operator-guide.md#the-workspace" loses three characters
  // of its path, gains ".html" and keeps its fragment: "operator-guide.html#the-workspace".
  const QString page = path.left(path.size() - 3) + QStringLiteral(".html");
  return url.hasFragment() ? page + QLatin1Char('#') + url.fragment() : page;
}

void retarget_links(QTextDocument& doc, const QStringList& pages) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat chars = fragment.charFormat();
      if (!chars.isAnchor() || chars.anchorHref().isEmpty()) continue;
      const QString target = installed_target(chars.anchorHref(), pages);
      if (target == chars.anchorHref()) continue;
      QTextCursor cursor(&doc);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      QTextCharFormat format = chars;
      if (target.isEmpty()) {
        // The text stays, as plain text.
        format.setAnchor(false);
        format.setAnchorHref(QString());
        format.setFontUnderline(false);
        format.clearForeground();
      } else {
        format.setAnchorHref(target);
      }
      // The changed copy replaces the old format. A merge could not take the link's colour away,
      // as it leaves properties missing from the new format in place.
      cursor.setCharFormat(format);
    }
  }
}

}  // namespace

QString heading_anchor(const QString& heading) {
  QString anchor;
  for (const QChar c : heading.toLower()) {
    // "The Workspace (2)" becomes "the-workspace-2": the brackets fall out, each blank gives one
    // dash.
    if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
      anchor += c;
    } else if (c == QLatin1Char(' ')) {
      anchor += QLatin1Char('-');
    }
  }
  return anchor;
}

QString documentation_html(const QString& markdown, const QStringList& pages) {
  QTextDocument doc;
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  dress_document(doc);
  doc.setMetaInformation(QTextDocument::DocumentTitle, document_title(markdown));
  name_headings(doc);
  retarget_links(doc, pages);
  return doc.toHtml();
}

int write_documentation_html(const QString& source, const QString& target, const QStringList& pages, QString& error) {
  const QString text = read_help_source(source, error);
  // Empty text means failure with the error already set, since an accepted text holds at least its
  // title.
  if (text.isEmpty()) return 1;
  if (platform::write_file_replacing(target, documentation_html(text, pages).toUtf8()) != platform::kFileOk) {
    error = QStringLiteral("cannot write ") + target;
    return 1;
  }
  return 0;
}

}  // namespace helpdoc
