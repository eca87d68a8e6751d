#include "setup/packages/export_worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/state.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/catalogue_text.h"
#include "setup/packages/package_layout.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace packages {

namespace {

constexpr int kStagePause = 10;
constexpr qint64 kMinimumPackageBytes = 10;
const QString kCrLf = QStringLiteral("\r\n");

bool make_folder(const QString& path) {
  return common::MakePath(path) == common::kNoError && platform::is_folder(path);
}

// A file of the work folder shares the source's bytes where the file system
// allows it (a hard link: 7z reads the same bytes, the work folder is only
// ever removed, never written into); otherwise it is a copy. `target` is
// spelt as the write finds it.
int link_or_copy(const QString& source, const QString& target) {
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
    return platform::kFileOk;
  return platform::copy_file_replacing(source, target, platform::Flush::kNone);
}

// The name a file takes in a folder that holds nothing but the files
// `placed` there, as a write of the name finds it: the name itself, else
// the one placed in another letter case (the first in name order).
QString name_among(const QStringList& placed, const QString& name) {
  if (placed.contains(name)) return name;
  QString found;
  for (const QString& p : placed) {
    if (QString::compare(p, name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || platform::name_less(p, found)))
      found = p;
  }
  return found.isEmpty() ? name : found;
}

// Why a file of the selection is not in the work folder: the file, the
// folder it was to go to and the file error.
workspace::MessageText not_copied_text(const QString& file, const QString& folder, int error) {
  return {workspace::msg::kExportFileNotCopied,
          {platform::native_separators(file), platform::native_separators(folder), file_error_text(error)}};
}

// Puts the plain files lying directly in `source` that match the mask and
// the filter into `destination`; links are left out. A missing source puts
// nothing there. A file that cannot be put there stops the copy: false,
// with `reason` naming the file and why.
[[nodiscard]] bool copy_folder_files(const QString& source, const QString& destination, const QString& mask,
                                     const std::function<bool(const QString&)>& keep, workspace::MessageText& reason) {
  // The walk lets the event loop run: a tree of its own.
  common::FolderTree tree;
  tree.TreeMask = mask;
  tree.scan(source, true, true);
  // A folder of the emptied work folder holds only what this walk puts
  // there: the names it took are known without reading the folder for each
  // file. A folder that holds anything else is looked up name by name.
  const QString folder = platform::resolve_case(destination);
  const bool fresh =
      !folder.isEmpty() && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  QStringList placed;
  for (int i = 1; i <= tree.TreeFiles.upper_bound(); ++i) {
    const QString& path = tree.TreeFiles[i];
    const QString name = platform::last_component(path);
    if (QFileInfo(path).isSymLink() || !keep(name)) continue;
    const QString taken = fresh ? name_among(placed, name) : QString();
    const QString target = fresh ? platform::join_path(folder, taken)
                                 : platform::resolve_for_write(platform::join_path(destination, name));
    const int error = link_or_copy(path, target);
    if (error != platform::kFileOk) {
      reason = not_copied_text(path, destination, error);
      return false;
    }
    if (fresh && !placed.contains(taken)) placed << taken;
  }
  return true;
}

// True when the file's bytes have reached the disk.
bool flushed(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  const bool done = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return done;
}

// The finished package goes to its place: moved when the output folder lies
// on the work folder's file system, copied otherwise. Only a whole package
// ever takes the place of an older one: a move over a file waits for the
// package to reach the disk first; a move to a name that nothing holds (the
// system refuses it when something does) replaces nothing and need not wait.
int place_package(const QString& from, const QString& to) {
  if (platform::is_folder(platform::parent_folder(to))) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
      return platform::kFileOk;
    }
    if (errno != EXDEV && !platform::is_folder(to) && flushed(source) &&
        std::rename(source.constData(), target.constData()) == 0) {
      return platform::kFileOk;
    }
  }
  return platform::copy_file_replacing(from, to);
}

}  // namespace

bool ExportWorker::running() const {
  const ExportStateCode s = packages_.state().ExportState;
  return s >= ExportStateCode::kPreparing && s <= ExportStateCode::kWriting;
}

void ExportWorker::set_state(ExportStateCode state) {
  packages_.change([state](PackagesState& p) { p.ExportState = state; });
}

void ExportWorker::set_job_running(bool running) {
  packages_.change([running](PackagesState& p) { p.JobRunning = running; });
}

void ExportWorker::start() {
  view_.show_status(0, StatusPicture::kProgress);
  view_.show_status(1, StatusPicture::kNone);
  view_.show_status(2, StatusPicture::kNone);
  view_.show_result(QString());
  view_.show_file(QString());
  view_.show_folder(QString());
  view_.enable_buttons(false);
  set_state(ExportStateCode::kPreparing);
}

bool ExportWorker::tick() {
  if (busy_) return true;
  busy_ = true;
  set_job_running(true);
  bool goOn = true;
  switch (packages_.state().ExportState) {
    case ExportStateCode::kPreparing:
      set_state(prepare_data() ? ExportStateCode::kPacking : ExportStateCode::kFailed);
      break;
    case ExportStateCode::kPacking:
      set_state(pack_data() ? ExportStateCode::kWriting : ExportStateCode::kFailed);
      break;
    case ExportStateCode::kWriting:
      set_state(write_package() ? ExportStateCode::kFinished : ExportStateCode::kFailed);
      break;
    default:
      view_.enable_buttons(true);
      goOn = false;
      break;
  }
  set_job_running(false);
  busy_ = false;
  return goOn;
}

bool ExportWorker::prepare_data() {
  view_.show_status(0, StatusPicture::kProgress);
  view_.pump(kStagePause);
  const workspace::WorkspaceSettings& ws = owner_.state().settings;
  const packages::ExportSelection& s = packages_.state().selection;
  const QString temp = ws.TempFolder;

  // The stage ends on the first error; the result says why when it is known.
  workspace::MessageText reason;
  const auto fail = [this, &reason] {
    view_.show_status(0, StatusPicture::kBad);
    const workspace::MessageTable& messages = owner_.state().messages;
    QString text = workspace::MSG(messages, workspace::msg::kExportError) + kCrLf +
                   workspace::MSG(messages, workspace::msg::kDiskFileReadWrite);
    if (!reason.empty()) text += kCrLf + workspace::MSG(messages, reason);
    view_.show_result(text);
    return false;
  };

  if (temp.isEmpty() || !common::FolderTree().renew(temp, true)) return fail();

  // The folder of a kind is made and looked up once; an item's folder in it
  // is named by a number, which has no letter case to look up.
  QString kindFolder;
  const auto makeKindFolder = [&](workspace::CatalogueKind kind) {
    const QString path = temp + kind_folder(kind);
    kindFolder = make_folder(path) ? platform::resolve_case(path) : QString();
    return !kindFolder.isEmpty();
  };
  const auto makeItemFolder = [&kindFolder](int32_t number) {
    const QString path = platform::join_path(kindFolder, QString::number(number));
    const bool made = QFileInfo(path).isDir() || (QDir().mkdir(path) && QFileInfo(path).isDir());
    return made ? platform::with_trailing_separator(path) : QString();
  };

  const auto everything = [](const QString&) { return true; };
  if (!s.SelPlaylists.is_empty()) {
    if (!makeKindFolder(workspace::CatalogueKind::kPlaylist)) return fail();
    for (int i = 1; i <= s.SelPlaylists.upper_bound(); ++i) {
      const QString to = makeItemFolder(i);
      if (to.isEmpty()) return fail();
      if (!copy_folder_files(ws.PlaylistsFolder + item_path(s.SelPlaylists[i]), to, QStringLiteral("*.*"), everything,
                             reason)) {
        return fail();
      }
    }
  } else if (!s.SelEvents.is_empty()) {
    if (!make_folder(temp + QStringLiteral("events"))) return fail();
    for (int i = 1; i <= s.SelEvents.upper_bound(); ++i) {
      if (s.SelEvents[i].isEmpty()) continue;
      const QString event = ws.PlaylistsFolder + item_path(s.SelEvents[i]) + QStringLiteral(".KXeve");
      const QString from = platform::resolve_case(event);
      const QString to = temp + QStringLiteral("events/%1.KXeve").arg(i);
      const int copied = from.isEmpty() || QFileInfo(from).isSymLink()
                             ? platform::kFileNotFound
                             : platform::copy_file_replacing(from, to, platform::Flush::kNone);
      if (copied != platform::kFileOk) {
        reason = not_copied_text(from.isEmpty() ? event : from, temp + QStringLiteral("events"), copied);
        return fail();
      }
    }
  }
  if (!s.SelOverlays.is_empty()) {
    if (!makeKindFolder(workspace::CatalogueKind::kOverlay)) return fail();
    const bool bindings = s.IncludeBindings;
    for (int i = 1; i <= s.SelOverlays.upper_bound(); ++i) {
      const QString to = makeItemFolder(i);
      if (to.isEmpty()) return fail();
      const auto packed = [bindings](const QString& name) {
        return bindings || name.compare(workspace::kBindFileName, Qt::CaseInsensitive) != 0;
      };
      if (!copy_folder_files(ws.LabelsFolder + item_path(s.SelOverlays[i]), to, QStringLiteral("*.ini"), packed,
                             reason)) {
        return fail();
      }
    }
  }
  if (!s.SelTemplates.is_empty()) {
    if (!makeKindFolder(workspace::CatalogueKind::kTemplate)) return fail();
    for (int i = 1; i <= s.SelTemplates.upper_bound(); ++i) {
      const QString to = makeItemFolder(i);
      if (to.isEmpty()) return fail();
      if (!copy_folder_files(ws.TemplatesFolder + item_path(s.SelTemplates[i]), to, QStringLiteral("*.*"),
                             template_file_packed, reason)) {
        return fail();
      }
    }
  }
  // The catalogue is packed right away and written afresh by every export:
  // it need not wait for the disk.
  const QString catalogue = platform::resolve_for_write(temp + QLatin1String(kCatalogueFile));
  const int written = platform::write_file_replacing(catalogue, catalogue_bytes(catalogue_text(owner_.state().env, s)),
                                                     -1, platform::Flush::kNone);
  if (written != platform::kFileOk) {
    reason = {workspace::msg::kExportFileNotWritten,
              {platform::native_separators(catalogue), file_error_text(written)}};
    return fail();
  }
  view_.show_status(0, StatusPicture::kGood);
  return true;
}

bool ExportWorker::pack_data() {
  const packages::ExportSelection& s = packages_.state().selection;
  const QString temp = owner_.state().settings.TempFolder;
  view_.show_status(1, StatusPicture::kProgress);
  view_.show_file(s.PackageName);
  view_.pump(kStagePause);

  const QString scratch = temp + QLatin1String(kScratchArchive);
  const QString package = temp + s.PackageName;
  QFile::remove(scratch);
  QFile::remove(package);
  const int32_t run =
      run_batch(temp, QLatin1String(kZipBatch), zip_batch_lines(seven_zip_batch_name(owner_.env().programFolder)));
  const bool packed = run == 0 && platform::resolve_case(temp + QLatin1String(kZipError)).isEmpty() &&
                      QFileInfo(scratch).isFile() && QFile::rename(scratch, package) &&
                      QFileInfo(package).size() >= kMinimumPackageBytes;
  if (!packed) {
    view_.show_status(1, StatusPicture::kBad);
    view_.show_result(workspace::MSG(owner_.state().messages, workspace::msg::kExportError));
    return false;
  }
  view_.show_status(1, StatusPicture::kGood);
  return true;
}

bool ExportWorker::write_package() {
  const packages::ExportSelection& s = packages_.state().selection;
  view_.show_status(2, StatusPicture::kProgress);
  view_.show_folder(s.PackagePath);
  view_.pump(kStagePause);
  // The package replaces an older one only when complete (the wizard asked
  // before the run started).
  // Without an output folder the path would name the program's own folder.
  const int error = QDir::isAbsolutePath(s.PackagePath)
                        ? place_package(owner_.state().settings.TempFolder + s.PackageName, s.PackagePath)
                        : platform::kPathNotFound;
  if (error != platform::kFileOk) {
    view_.show_status(2, StatusPicture::kBad);
    view_.show_result(workspace::MSG(owner_.state().messages, workspace::msg::kExportError) + kCrLf +
                      workspace::MSG(owner_.state().messages, workspace::msg::kCannotExportErrorWriting) + kCrLf +
                      file_error_text(error));
    return false;
  }
  view_.show_status(2, StatusPicture::kGood);
  view_.show_result(workspace::MSG(owner_.state().messages, workspace::msg::kExportedOk));
  return true;
}

}  // namespace packages
