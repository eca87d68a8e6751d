#pragma once
// The render of an overlay: the generator command file "pictor.bin" (the
// options of KX-Pictor, scrambled) and the render batch "pictor.cmd", which
// runs KX-Pictor, converts the template's GIF animations, copies its
// ready-made frames, reduces the colours when asked and publishes each
// stage as a "pictor1" state file. Both lie in the overlay folder; the batch
// is one byte per character with CR LF, every path in it a blank-free short
// form.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/state_file.h"
#include "setup/workspace/state.h"

namespace pipeline {

// The state files of a render: KX-Pictor's own and the batch's, which
// publishes each stage of the whole render; their final stages' files.
using common::kPictorStatePrefix;
inline const QString kRenderStatePrefix = QStringLiteral("pictor1");
inline const QString kPictorEndStateName = common::end_state_name(kPictorStatePrefix);
inline const QString kRenderEndStateName = common::end_state_name(kRenderStatePrefix);

// The short form of the program folder + "/" + name, for batch lines.
QString program_path(const workspace::Environment& env, const QString& name);

// The batch line "Del /q PREFIX.*.state", which removes every state file
// of the prefix in the batch's folder.
QString delete_states_line(const QString& prefix);

// The option text of "pictor.bin": ("/n " when `analysis`) + "/a /m /f:. /t:"
// + the short templates root + " /o:" + the short workspace root, in UTF-8.
QByteArray pictor_options(const workspace::WorkspaceSettings& settings, bool analysis, const QString& templateRoot);

// Writes the scrambled options as the whole file folder + "pictor.bin".
[[nodiscard]] bool write_pictor_bin(const QString& folder, const QByteArray& options);

// True when the folder exists and lies inside the root folder, links of
// both resolved.
bool folder_inside(const QString& folder, const QString& root);

// True when the template folder exists and lies inside the templates
// folder (links resolved), so its name can reach a batch line.
bool template_folder_usable(const workspace::WorkspaceSettings& settings, const QString& templateFolder);

// The lines of "pictor.cmd" for the folders as they stand now.
QStringList pictor_cmd_lines(const workspace::Workspace& w, const QString& templateFolder,
                             const QString& overlayFolder);

// Cleans the overlay's rendered frames, then writes "pictor.bin" and
// "pictor.cmd" into the overlay folder. Writes and cleans nothing, and
// gives false, for an empty or unusable template folder.
[[nodiscard]] bool write_pictor_cmd(const workspace::Workspace& w, const QString& templateFolder,
                                    const QString& overlayFolder);

// write_pictor_cmd, then starts "pictor.cmd" in the overlay folder without
// waiting. True when the batch was handed to the batch runner; `group`
// receives the process group that runs it (start_batch, state_wait.h).
bool start_pictor_cmd(const workspace::Workspace& w, const QString& templateFolder, const QString& overlayFolder,
                      qint64& group);

}  // namespace pipeline
