#pragma once
// The graphics of a template as step 7 lists them: PSD documents, GIF files
// (not the preview "sample.gif"), PNG sequences ("*.0000.png" with their
// times file) and plain PNG files, each with its kind, frames, running time
// and size from the times files the analysis left; their display texts; and
// the deletion of one graphic with the files that belong to it.

#include <QString>

#include "common/lists.h"
#include "setup/templates/templates_state.h"

namespace workspace {
struct MessageTable;
}

namespace templates {

// "W x H", or "" when width + height is not above 0.
QString format_image_size(int width, int height);

// The graphics of `templateFolder`; the times files are read in
// `timesFolder` (the analysis's working folder). Each graphic is listed
// once: a one-frame sequence is one kind-1 entry, its frame file no second
// one.
// The kind texts come from `table`.
common::List<templates::TemplateGraphic> list_graphics(const workspace::MessageTable& table,
                                                       const QString& templateFolder, const QString& timesFolder);

// The entry's tool tip: kind text, " - " and the size.
QString graphic_tooltip(const templates::TemplateGraphic& graphic);

// MSG 114 with the frame count for "$".
QString animation_frames_text(const workspace::MessageTable& table, int frames);

// MSG 115 with the seconds of `milliseconds` ("0.00") for "#".
QString animation_time_text(const workspace::MessageTable& table, int milliseconds);

// What a click on the entry shows: the tool tip and, for an animation, its
// frame count and running time.
QString graphic_info(const workspace::MessageTable& table, const templates::TemplateGraphic& graphic);

// Deletes the graphic from the template folder: its file, or for a PNG
// sequence the frames its times file lists, and its times file. A link is
// removed itself, never what it points to; folders stay.
void delete_graphic(const QString& templateFolder, const templates::TemplateGraphic& graphic);

// Copies `source` into `folder` under `name` through the atomic writer (an
// existing file of that name, in any case, is replaced); a file onto itself
// stays as it is. True when the file is there.
[[nodiscard]] bool copy_into_folder(const QString& source, const QString& folder, const QString& name);

// True when `file` is a regular file (no link) directly inside `folder`.
bool plain_file_in(const QString& folder, const QString& file);

// True when `file` is a file or a link directly inside `folder`: an entry
// the graphics list shows.
bool graphic_file_in(const QString& folder, const QString& file);

}  // namespace templates
