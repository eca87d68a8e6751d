#pragma once
// The help documents of the program folder: a Markdown text laid out on A4
// pages (a title line and the page number at the foot of each page) and
// written as a PDF with Qt's own PDF writer. The same pages can be drawn
// into images, so what the PDF holds can be looked at without a PDF viewer.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QTextDocument;

namespace helpdoc {

// A help text laid out for the page.
class HelpDocument {
 public:
  // The Markdown source; its first "# " line is the document's title.
  explicit HelpDocument(const QString& markdown);
  ~HelpDocument();
  HelpDocument(const HelpDocument&) = delete;
  HelpDocument& operator=(const HelpDocument&) = delete;

  const QString& title() const { return title_; }
  int page_count() const;
  // The plain text of the laid-out document (what a reader of the PDF sees).
  QString plain_text() const;

  // The whole PDF file.
  QByteArray pdf() const;
  // One page (0-based) at the layout's 96 dots per inch.
  QImage page_image(int page) const;

 private:
  std::unique_ptr<QTextDocument> doc_;
  QString title_;
};

// The look of a help text read from Markdown, on the page and in HTML alike:
// Liberation Sans, code blocks and inline code in the fixed font (the blocks
// on a shaded ground), tables with thin rules, room above the headings.
void dress_document(QTextDocument& doc);

// The title of a Markdown text: its first "# " line, "" when it has none.
QString document_title(const QString& markdown);

// The source's text: UTF-8 (a byte-order mark is dropped). Empty with
// `error` set when the file cannot be read, is not UTF-8 or holds no title.
QString read_help_source(const QString& path, QString& error);

// Makes the PDF of the source at `source` and writes it over `target` in
// one step (the target holds either its old or the whole new file). 0, else
// `error` says what went wrong and nothing was written.
[[nodiscard]] int write_help_pdf(const QString& source, const QString& target, QString& error);

}  // namespace helpdoc
