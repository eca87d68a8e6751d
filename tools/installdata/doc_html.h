#pragma once
// The documentation the package installs: a Markdown page of docs/ as one
// HTML page that a desktop's browser opens, with its pictures beside it.
// Headings get the anchors that links within and between the pages use
// ("#the-workspace"); a link to another page that is installed with it goes
// to that page's HTML, a link to any other file of the sources loses its
// target and keeps its text, so no link of the installed pages leads nowhere.

#include <QString>
#include <QStringList>

namespace helpdoc {

// The anchor of a heading as links name it: lower case, blanks become "-",
// every character but letters, digits, "-" and "_" goes.
QString heading_anchor(const QString& heading);

// The HTML page of `markdown`. `pages` are the file names of the Markdown
// pages installed together ("operator-guide.md"): a relative link to one of
// them (with or without "#anchor") becomes the link to its ".html".
QString documentation_html(const QString& markdown, const QStringList& pages);

// Reads the Markdown page `source` (as read_help_source does) and writes its
// HTML page over `target` in one step. 0, else `error` says what went wrong
// and nothing was written.
[[nodiscard]] int write_documentation_html(const QString& source, const QString& target, const QStringList& pages,
                                           QString& error);

}  // namespace helpdoc
