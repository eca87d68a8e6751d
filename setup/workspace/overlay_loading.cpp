/*
 * Loads the current overlay's files into the shared state, and decides from file times and the
 * descriptor whether its frames need rendering. The loading steps build on each other through the
 * state, so their order is fixed. The render check changes nothing: it takes a const Workspace,
 * looks at the disk and stops at the first reason found.
 */
#include "setup/workspace/overlay_loading.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "common/times_file.h"
#include "platform/names.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/services.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace workspace {
namespace {

QDateTime file_time(const QString& realPath) { return QFileInfo(realPath).lastModified(); }

// The graphic's name without its final "times" (the dot stays).
QString graphic_base(const QString& timesName) {
  // "logo.times" gives "logo." and a plain "logo" gives "logo." too, so an extension can be added
  // directly. The match is case-sensitive; render_needed passes names in lower case.
  if (timesName.endsWith(QStringLiteral("times"))) return timesName.left(timesName.size() - 5);
  return timesName + QLatin1Char('.');
}

// File names are joined directly to both folders, which must therefore end with a separator.
int32_t examine_graphic(const QString& overlayFolder, const QString& templateFolder, const QString& g) {
  const QString times = platform::existing_file(overlayFolder + g);
  if (times.isEmpty()) return kRenderTimesMissing;

  const QString base = graphic_base(g);
  QString source;
  // The first candidate that exists is the source: a psd wins over a gif, and a gif over frame 0
  // of a numbered sequence.
  const QString candidates[] = {base + QStringLiteral("psd"), base + QStringLiteral("gif"),
                                common::numbered_frame(base, 0)};
  for (const QString& candidate : candidates) {
    source = platform::existing_file(templateFolder + candidate);
    if (!source.isEmpty()) break;
  }
  if (source.isEmpty()) return kRenderNoSource;
  const QDateTime sourceTime = file_time(source);

  // Only a strictly older file counts, so equal times pass as up to date; the frames below are
  // judged the same way.
  if (file_time(times) < sourceTime) return kRenderTimesOlder;

  const common::FrameFiles frames = common::frame_file_names(overlayFolder, g);
  // A times file that is there but cannot be read gets the same code as a missing one.
  if (!frames.readable) return kRenderTimesMissing;
  for (int n = 1; n <= frames.names.upper_bound(); ++n) {
    const QString frame = platform::existing_file(overlayFolder + frames.names[n]);
    if (frame.isEmpty()) return kRenderFrameMissing;
    if (file_time(frame) < sourceTime) return kRenderFrameOlder;
  }
  return kRenderNotNeeded;
}

}  // namespace

void load_overlay(StateOwner& owner, RenderService& render) {
  const Workspace& ws = owner.state();
  restore_programme_ini(owner, ws.overlay.OverlayFolder);
  restore_fields_ini(owner);
  Discover_Template(owner);
  // Comes after Discover_Template, as the template's name is needed, and before
  // Populate_Programme_from_Times, which would otherwise work from times files not yet brought up
  // to date.
  render.render_template(ws.settings.TemplatesFolder, ws.overlay.TemplateName, ws.overlay.OverlayFolder);
  Populate_Programme_from_Times(owner);
  // Names are matched against KXmachs, so the machine list must already be loaded; otherwise the
  // overlay ends up with no bound machines.
  restore_bind_ini(owner);
  restore_pellam_results(owner);
  owner.announce(Aspect::kOverlay);
}

int32_t render_needed(const Workspace& ws) {
  const QString& templateFolder = ws.overlay.TemplateFolder;
  const QString& overlayFolder = ws.overlay.OverlayFolder;
  if (templateFolder.isEmpty()) return kRenderNotNeeded;

  QStringList used;
  for (const Programme& programme : ws.programmes.Programmes) {
    for (const ProgrammeEntry& entry : programme.Entries) {
      if (entry.File.startsWith(QLatin1Char('<'))) continue;
      // Lower case makes "Logo.times" and "logo.times" one graphic, examined once.
      const QString g = entry.File.toLower();
      if (!used.contains(g)) used.append(g);
    }
  }
  for (const QString& g : used) {
    const int32_t code = examine_graphic(overlayFolder, templateFolder, g);
    if (code != kRenderNotNeeded) return code;
  }

  // Stays empty when there is no used descriptor: that is no reason in itself, the comparison
  // below decides.
  QByteArray usedDescriptor;
  const QString usedPath = platform::resolve_case(overlayFolder + common::kDescriptorUsedFile);
  if (!usedPath.isEmpty()) {
    QFile file(usedPath);
    if (!platform::is_file(usedPath) || !file.open(QIODevice::ReadOnly)) return kRenderDescriptorChanged;
    usedDescriptor = file.readAll();
    // readAll returns what it got before an error, so a partial read has to be caught here rather
    // than compared.
    if (file.error() != QFileDevice::NoError) return kRenderDescriptorChanged;
  }
  if (common::DescriptorText(usedDescriptor) != ws.overlay.DescriptorText) return kRenderDescriptorChanged;
  return kRenderNotNeeded;
}

}  // namespace workspace
