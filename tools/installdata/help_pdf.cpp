/*
 * Lays a Markdown text out on A4 pages and paints them into a PDF or an image. A HelpDocument
 * parses and styles the text once when it is made, then fixes the page size and moves stranded
 * headings; after that, drawing picks a page-high strip of the one laid-out column. Layout and
 * drawing share body_rect and must stay in step, or lines would be cut at the page edges.
 */
#include "tools/installdata/help_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "platform/files.h"

#include <cmath>

namespace helpdoc {

namespace {

// A4 at 96 dots per inch, margins of 20 mm, the foot line below the text.
constexpr int kDpi = 96;
constexpr qreal kMarginMm = 20.0;
constexpr qreal kFootGap = 18.0;  // dots between the text and the foot line

// An inch has 25.4 mm, so the 20 mm margin is 20 / 25.4 * 96, about 75.6 dots.
qreal dots_of_mm(qreal mm) { return mm / 25.4 * kDpi; }

QSizeF page_dots() {
  const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  return {dots_of_mm(mm.width()), dots_of_mm(mm.height())};
}

// About 642.5 by 953.3 dots: A4 is 793.7 by 1122.5, less two margins each way and 18 dots of
// height for the foot. The height is also the step from page to page in draw_page.
QRectF body_rect() {
  const QSizeF page = page_dots();
  const qreal margin = dots_of_mm(kMarginMm);
  return {margin, margin, page.width() - 2 * margin, page.height() - 2 * margin - kFootGap};
}

// The validity test lets callers pass the neighbour of the first or last block, which counts as no
// code.
bool is_code(const QTextBlock& block) {
  return block.isValid() && (block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage) ||
                             block.blockFormat().hasProperty(QTextFormat::BlockCodeFence));
}

// A code block ends in an empty line of its own, which would be shaded:
// it goes, and the code gets a little room above and below instead.
void trim_code_blocks(QTextDocument& doc) {
  for (QTextBlock block = doc.begin(); block.isValid();) {
    // Fetched first, because the removal below merges this block into the one before.
    const QTextBlock next = block.next();
    // Just the last line of a code run qualifies: an empty line with code after it belongs to the
    // code and stays.
    if (is_code(block) && block.text().isEmpty() && is_code(block.previous()) && !is_code(next)) {
      QTextCursor cursor(block.previous());
      cursor.movePosition(QTextCursor::EndOfBlock);
      // An empty block has length 1, so the selection runs from the end of the previous block to
      // the start of this one and holds the single separator between them.
      cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    block = next;
  }
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (!is_code(block)) continue;
    QTextBlockFormat format = block.blockFormat();
    // Code lines are separate blocks. Room between them would break up the shaded ground, so it
    // goes to the two ends of the run.
    format.setTopMargin(is_code(block.previous()) ? 0 : 4);
    format.setBottomMargin(is_code(block.next()) ? 0 : 8);
    QTextCursor(block).setBlockFormat(format);
  }
}

void dress_blocks(QTextDocument& doc) {
  // Trimming comes first, so the removed lines are not shaded. The formats below start from the
  // block's own and so keep the margins set there.
  trim_code_blocks(doc);
  QFont fixed(QStringLiteral("Liberation Mono"));
  fixed.setStyleHint(QFont::Monospace);
  fixed.setPointSizeF(8.5);
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    if (block.blockFormat().headingLevel() > 0) {
      QTextBlockFormat format = block.blockFormat();
      format.setTopMargin(format.headingLevel() == 1 ? 0 : 12);
      format.setBottomMargin(4);
      cursor.setBlockFormat(format);
      continue;
    }
    if (is_code(block)) {
      QTextBlockFormat format = block.blockFormat();
      format.setBackground(QColor(242, 243, 245));
      format.setLeftMargin(8);
      cursor.setBlockFormat(format);
      cursor.movePosition(QTextCursor::StartOfBlock);
      cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      QTextCharFormat chars;
      chars.setFont(fixed);
      cursor.mergeCharFormat(chars);
      continue;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // Inline code is known by its fixed pitch. Family and size alone are merged, so bold text or
      // a link inside it stays.
      if (!fragment.charFormat().fontFixedPitch()) continue;
      QTextCursor piece(&doc);
      piece.setPosition(fragment.position());
      piece.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      QTextCharFormat chars;
      chars.setFontFamilies({fixed.family()});
      chars.setFontPointSize(9);
      piece.mergeCharFormat(chars);
    }
  }
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(150, 150, 150));
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table->setFormat(format);
  }
}

// A heading that would stand at the foot of a page, with too little room
// for the text it heads, starts the next page instead.
void keep_headings_with_text(QTextDocument& doc) {
  // The page size must be set before this runs: it is the divisor that turns a position in the
  // column into one on its page.
  const qreal pageHeight = doc.pageSize().height();
  constexpr qreal kRoomBelow = 70;  // about three lines of text
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0) continue;
    const QRectF box = doc.documentLayout()->blockBoundingRect(block);
    // A heading 20 dots high at 1860 stands at about 906.7 on a page of 953.3; with the 70 below
    // it needs 996.7, so it moves on. Going from top to bottom lets later headings be measured
    // with the earlier breaks in place.
    const qreal top = std::fmod(box.top(), pageHeight);
    if (top + box.height() + kRoomBelow <= pageHeight) continue;
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
  }
}

// Draws page `page` of the laid-out document, with its foot line, onto a
// device of the page's size at 96 dots per inch.
void draw_page(QPainter& painter, QTextDocument& doc, const QString& title, int page) {
  const QRectF body = body_rect();
  painter.save();
  // Page 2 is shifted up by 2 * 953.3 dots, which brings its strip of the column into the body.
  // The clip is set after the shift, so it counts in the column's coordinates and keeps lines of
  // neighbouring pages off the sheet.
  painter.translate(body.left(), body.top() - page * body.height());
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, page * body.height(), body.width(), body.height());
  painter.setClipRect(context.clip);
  doc.documentLayout()->draw(&painter, context);
  // Undoes shift and clip, as the foot is placed in page coordinates below the clipped body.
  painter.restore();

  QFont foot(QStringLiteral("Liberation Sans"));
  foot.setPointSizeF(8);
  painter.setFont(foot);
  painter.setPen(QColor(90, 90, 90));
  const QRectF footLine(body.left(), body.bottom() + kFootGap, body.width(), 16);
  painter.drawLine(footLine.topLeft() - QPointF(0, 4), footLine.topRight() - QPointF(0, 4));
  painter.drawText(footLine, Qt::AlignLeft | Qt::AlignTop, title);
  painter.drawText(footLine, Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(doc.pageCount()));
}

}  // namespace

void dress_document(QTextDocument& doc) {
  QFont text(QStringLiteral("Liberation Sans"));
  text.setPointSizeF(10);
  doc.setDefaultFont(text);
  dress_blocks(doc);
}

QString document_title(const QString& markdown) {
  for (const QString& line : markdown.split(QLatin1Char('\n'))) {
    // The blank after "#" keeps deeper headings such as "## Part" out, and trimming drops the "\r"
    // of a Windows line end.
    if (line.startsWith(QLatin1String("# "))) return line.mid(2).trimmed();
  }
  return QString();
}

HelpDocument::HelpDocument(const QString& markdown)
    : doc_(std::make_unique<QTextDocument>()), title_(document_title(markdown)) {
  doc_->setDocumentMargin(0);
  doc_->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  dress_document(*doc_);
  doc_->setPageSize(body_rect().size());
  // Comes last because it measures: fonts, margins and page width all change where a heading
  // falls.
  keep_headings_with_text(*doc_);
}

// Defined here, where QTextDocument is a complete type, as unique_ptr needs to delete it; the
// header merely declares the class.
HelpDocument::~HelpDocument() = default;

int HelpDocument::page_count() const { return doc_->pageCount(); }

QString HelpDocument::plain_text() const { return doc_->toPlainText(); }

QByteArray HelpDocument::pdf() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    // At this resolution and without writer margins, painter units match the dots of body_rect.
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("Tolsey ZEB Setup"));
    QPainter painter(&writer);
    for (int page = 0; page < doc_->pageCount(); ++page) {
      // The writer starts with its first page open; a call before page 0 would leave an empty
      // sheet.
      if (page > 0) writer.newPage();
      draw_page(painter, *doc_, title_, page);
    }
    painter.end();
  }
  return bytes;
}

QImage HelpDocument::page_image(int page) const {
  const QSizeF size = page_dots();
  QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
  // 96 / 0.0254 is about 3780 dots per metre, so fonts given in points come out at the size they
  // were laid out with.
  image.setDotsPerMeterX(qRound(kDpi / 0.0254));
  image.setDotsPerMeterY(qRound(kDpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  draw_page(painter, *doc_, title_, page);
  return image;
}

QString read_help_source(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read ") + path;
    return QString();
  }
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The conversion to QString does the decoding, so it has to happen before hasError is asked.
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    error = path + QStringLiteral(" is not UTF-8 text");
    return QString();
  }
  if (document_title(text).isEmpty()) {
    error = path + QStringLiteral(" has no title line (\"# Title\")");
    return QString();
  }
  return text;
}

int write_help_pdf(const QString& source, const QString& target, QString& error) {
  const QString text = read_help_source(source, error);
  if (text.isEmpty()) return 1;
  const QByteArray pdf = HelpDocument(text).pdf();
  // Checked in memory first, so empty output or anything else that is no PDF does not reach the
  // target.
  if (!pdf.startsWith("%PDF-")) {
    error = QStringLiteral("the PDF of ") + source + QStringLiteral(" could not be made");
    return 1;
  }
  if (platform::write_file_replacing(target, pdf) != platform::kFileOk) {
    error = QStringLiteral("cannot write ") + target;
    return 1;
  }
  return 0;
}

}  // namespace helpdoc
