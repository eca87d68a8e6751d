/*
 * Brings a package into the workspace folders in stages. read_package_catalogue copies the package
 * to the temp folder, checks its listing, unpacks the catalogue alone and stores the usable items
 * in PackageCatalogue, with one flag a line in ticked_. After the ticks and rename choices,
 * start_import sets the state and tick runs unpack, then deploy, one stage a call. Both stages
 * build on the catalogue, the ticks and listing_, so the catalogue has to be read first. Catalogue
 * entries count from 1, lines and ticked_ from 0.
 */
#include "setup/packages/import_session.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>

#include "common/descriptor_file.h"
#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/packages/archive_check.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/deployment.h"
#include "setup/packages/event_refs.h"
#include "setup/packages/export_worker.h"
#include "setup/packages/package_layout.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace packages {

namespace {

constexpr int kItemPause = 20;
// The first items deployed go in at a pace the operator can follow (a pause
// after each); the rest of a large import without pausing.
constexpr int kPausedItems = 50;
// The two limits differ in effect: a catalogue above its limit refuses the package, while an
// overlay's descriptor above its own is passed over and keeps the template name it has.
constexpr qint64 kMaxCatalogueBytes = qint64(1) << 20;
constexpr qint64 kMaxDescriptorBytes = qint64(1) << 20;
const QString kCrLf = QStringLiteral("\r\n");

using workspace::CatalogueItem;
namespace msg = workspace::msg;

// QFileInfo::isFile follows a link to its target, so the link itself has to be ruled out
// separately.
bool is_plain_file(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && !info.isSymLink();
}

// The existing file `name` in the folder, any letter case; empty when none.
QString file_in(const QString& folder, const QString& name) {
  const QString path = platform::resolve_case(platform::join_path(folder, name));
  return is_plain_file(path) ? path : QString();
}

// The entry `relative` below `root` as it is spelt on disk; empty when
// there is none or when the way to it passes through a link: no look-up of
// the import follows one.
QString entry_below(const QString& root, const QString& relative) {
  // Root and relative path are joined as they stand, so the root has to end in a separator. The
  // link test covers the way down to the parent folder; the last entry may itself be a link, which
  // is why callers go on to ask is_plain_file or is_real_folder about the result.
  const QString found = platform::resolve_case(root + relative);
  const QString base = platform::resolve_case(root);
  if (found.isEmpty() || base.isEmpty()) return QString();
  return platform::no_link_below(base, platform::parent_folder(found)) ? found : QString();
}

QString kind_prefix(workspace::CatalogueKind kind) {
  switch (kind) {
    case workspace::CatalogueKind::kPlaylist: return QStringLiteral("(p) ");
    case workspace::CatalogueKind::kEvent: return QStringLiteral("(e) ");
    case workspace::CatalogueKind::kOverlay: return QStringLiteral("(o) ");
    default: return QStringLiteral("(t) ");
  }
}

// An event has no numbered folder that is put in place by itself: catalogue_problem does not ask
// for one in the listing, and deploy() gives events no target name, no steps and no DeployItem.
bool deploys_folder(workspace::CatalogueKind kind) { return kind != workspace::CatalogueKind::kEvent; }

// The size is tested before the file is opened, and read(limit) still caps the bytes should the
// file grow in between. `ok` tells a file that was not read from an empty one, as both give an
// empty array.
QByteArray read_bounded(const QString& path, qint64 limit, bool* ok) {
  QFile file(path);
  *ok = is_plain_file(path) && QFileInfo(path).size() <= limit && file.open(QIODevice::ReadOnly);
  return *ok ? file.read(limit) : QByteArray();
}

// A size for the operator: kilobytes, rounded up.
QString kilobytes(qint64 bytes) {
  // Rounding up keeps a small need from showing as nothing: 1 byte gives 1 KB, 1024 bytes give 1
  // KB and 1025 give 2 KB.
  return QStringLiteral("%1 KB").arg(QLocale::system().toString((bytes + 1023) / 1024));
}

// A name as the operator may read it: printable characters only, not too long.
QString shown_name(const QString& name) {
  constexpr int kLongest = 100;
  QString out;
  for (const QChar c : name.left(kLongest)) out += c.isPrint() ? c : QLatin1Char('?');
  return name.size() > kLongest ? out + QStringLiteral("...") : out;
}

// Why the folder cannot take `needed` more bytes: its disk is full; empty
// when it can (or its free space cannot be told). With the figures when
// asked.
QString disk_full_text(const workspace::MessageTable& messages, const QString& folder, qint64 needed, int what,
                       bool figures = true) {
  // A need of 0 or less gives the empty text whatever the disk holds. That covers the -1 that
  // stands for a package listing no catalogue, which callers pass on without a test of their own.
  const qint64 free = platform::free_space(folder);
  if (free < 0 || free >= needed) return QString();
  const QString subject = workspace::MSG(messages, what);
  const QString shown = platform::native_separators(folder);
  const QString error = file_error_text(platform::kDiskFull);
  return figures ? workspace::MSG(messages, msg::kCannotBeWrittenDiskFullFigures)
                       .arg(subject, shown, error, kilobytes(needed), kilobytes(free))
                 : workspace::MSG(messages, msg::kCannotBeWrittenDiskFull).arg(subject, shown, error);
}

workspace::MessageText catalogue_too_large() {
  return {msg::kPackageEntryTooLarge, {QString::number(kMaxCatalogueBytes), QLatin1String(kCatalogueFile)}};
}

// Why the catalogue did not come out of the package whole: the batch's
// exit code, the size unpacked (-1 for none) and the size listed (-1 when
// the package lists no catalogue).
workspace::MessageText catalogue_not_unpacked(int32_t run, qint64 size, qint64 listed) {
  // The order decides which reason is told: a catalogue that is not listed, or not there although
  // the batch succeeded, comes before the batch's failure, and the size limit before a mere
  // difference. With run 0, 400 bytes unpacked and 900 listed, the text is that of an item cut
  // short, with both figures.
  const QString name = QLatin1String(kCatalogueFile);
  if (listed < 0 || (run == 0 && size < 0)) return {msg::kPackageUnpackedItemMissing, {name}};
  if (run != 0) return {msg::kPackageCannotBeUnpacked};
  if (size > kMaxCatalogueBytes) return catalogue_too_large();
  return {msg::kPackageUnpackedItemShort, {name, QString::number(size), QString::number(listed)}};
}

// The size the listing declares for the catalogue; -1 when it lists none.
qint64 listed_catalogue_size(const ArchiveListing& listing) {
  // The whole path is compared, so a file of the same name inside a folder of the package does not
  // count. The first match gives the size.
  for (const ArchiveEntry& e : listing.entries) {
    if (!e.folder && e.path.compare(QLatin1String(kCatalogueFile), Qt::CaseInsensitive) == 0) return e.size;
  }
  return -1;
}

}  // namespace

// Events share the playlists folder with the playlists: click_line looks up an event's file below
// it.
QString item_root(const workspace::WorkspaceSettings& ws, workspace::CatalogueKind kind) {
  switch (kind) {
    case workspace::CatalogueKind::kOverlay: return ws.LabelsFolder;
    case workspace::CatalogueKind::kTemplate: return ws.TemplatesFolder;
    default: return ws.PlaylistsFolder;
  }
}

// Tries the name itself, then "(1)", "(2)" and so on: if "News" and "News(1)" both hold files, the
// result is "News(2)". The index saves a disk look-up for names directly in the root; a name with
// a "/" or a root that is not on disk goes through entry_below instead.
QString free_copy_name(const QString& root, const QString& name, const platform::FolderIndex* rootEntries) {
  const QString realRoot = platform::resolve_case(root);
  for (int n = 0;; ++n) {
    const QString candidate = n == 0 ? name : name + QStringLiteral("(%1)").arg(n);
    // A name directly in the root is found in its entries.
    const bool direct = rootEntries != nullptr && !realRoot.isEmpty() && !candidate.contains(QLatin1Char('/'));
    const QString hit = direct ? rootEntries->entry(candidate) : QString();
    const QString existing = !direct         ? entry_below(root, candidate)
                             : hit.isEmpty() ? QString()
                                             : platform::join_path(realRoot, hit);
    if (existing.isEmpty()) return candidate;
    // A folder without files does not block its name and is used again. Anything else found under
    // the name, such as a plain file, makes the search go on to the next number.
    if (platform::is_real_folder(existing) &&
        platform::list_folder(existing, QStringLiteral("*"), platform::EntryKind::kFiles).isEmpty()) {
      return candidate;
    }
  }
}

const common::List<CatalogueItem>& ImportSession::catalogue() const { return owner_.state().PackageCatalogue; }

QString ImportSession::temp() const { return owner_.state().settings.TempFolder; }

QString ImportSession::message_text(int n) const { return workspace::MSG(owner_.state().messages, n); }
QString ImportSession::message_text(const workspace::MessageText& text) const {
  return workspace::MSG(owner_.state().messages, text);
}

QString ImportSession::recycle_folder(workspace::CatalogueKind kind) const {
  const workspace::WorkspaceSettings& ws = owner_.state().settings;
  if (kind == workspace::CatalogueKind::kOverlay)
    return ws.LabelsFolder + QLatin1String(kRecycleFolder) + QLatin1Char('/');
  if (kind == workspace::CatalogueKind::kTemplate) {
    return ws.TemplatesFolder + QLatin1String(kRecycleFolder) + QLatin1Char('/');
  }
  // A recycle folder inside the playlists folder would be listed as a playlist.
  if (!ws.RootFolder.isEmpty()) return ws.RootFolder + QLatin1String(kRecycleFolder) + QStringLiteral("/playlists/");
  return ws.PlaylistsFolder + QLatin1String(kRecycleFolder) + QLatin1Char('/');
}

// Why the catalogue cannot be imported as it stands; empty when it can.
QString ImportSession::catalogue_problem(const ArchiveListing& listing) const {
  // Returns the first breach in catalogue order of three rules. A number may occur once within its
  // kind. Names within a kind must differ by more than letter case, as look-ups in the target
  // folders ignore case and "News" and "NEWS" would meet in one folder. An item that deploys a
  // folder must have that folder in the listing. A playlist and an overlay may share a number or a
  // name.
  const auto listed = listed_items(listing);
  std::set<std::pair<workspace::CatalogueKind, int32_t>> numbers;
  std::map<workspace::CatalogueKind, std::set<QString>> names;
  for (const CatalogueItem& item : catalogue()) {
    if (!numbers.insert({item.Kind, item.Number}).second) {
      return message_text(msg::kPackageCatalogueNamesItemTwice).arg(item.Number).arg(item.Name);
    }
    if (!names[item.Kind].insert(item_path(item.Name).toLower()).second) {
      return message_text(msg::kPackageCatalogueNamesDifferInCase).arg(item.Name);
    }
    if (deploys_folder(item.Kind) && listed.count({item.Kind, item.Number}) == 0) {
      return message_text(msg::kPackageCatalogueNamesMissingItem).arg(item.Name);
    }
  }
  return QString();
}

void ImportSession::set_job_running(bool running) {
  packages_.change([running](PackagesState& p) { p.JobRunning = running; });
}

CatalogueRead ImportSession::read_package_catalogue() {
  CatalogueRead result;
  // The ticks are emptied before anything can fail and filled again at the very end, so
  // next_enabled() stays false after a refusal.
  ticked_.clear();
  owner_.change(workspace::Aspect::kCatalogue, [](workspace::Workspace& w) { w.PackageCatalogue.clear(); });
  const QString folder = temp();
  if (folder.isEmpty()) return result;
  set_job_running(true);

  // The way out for failures once JobRunning is set: it empties the catalogue again, which later
  // steps may have filled, and releases JobRunning. Names already noted in leftOut stay in the
  // result returned.
  const auto refuse = [this, &result](const QString& reason) {
    owner_.change(workspace::Aspect::kCatalogue, [](workspace::Workspace& w) { w.PackageCatalogue.clear(); });
    set_job_running(false);
    result.reason = reason;
    return result;
  };
  if (!common::FolderTree().renew(folder, true)) {
    return refuse(message_text(msg::kPackageWorkFolderCannotBeMade).arg(platform::native_separators(folder)));
  }

  const QString source = platform::resolve_case(common::trim_blanks(owner_.state().startup.LastImportFile));
  const QString copy = folder + QLatin1String(kPackageCopy);
  // The work copy holds still while it is checked and unpacked; it is made
  // afresh by every import, so it need not reach the disk.
  if (source.isEmpty() || !QFileInfo(source).isFile()) return refuse(message_text(msg::kPackageFileCannotBeRead));
  const int copied = platform::copy_file_replacing(source, copy, platform::Flush::kNone);
  if (copied != platform::kFileOk) {
    // A package that can be read but not written into the work folder is
    // a write failure: a full disk, say.
    const QString full = disk_full_text(owner_.state().messages, folder, QFileInfo(source).size(), msg::kThePackage);
    // The disk is blamed when the copy reported it or when the room left is smaller than the
    // package. The figures are shown if free space bears them out, otherwise the text of the
    // copy's own error.
    if (copied == platform::kDiskFull || !full.isEmpty()) {
      return refuse(!full.isEmpty() ? full
                                    : message_text(msg::kPackageCannotBeWritten)
                                          .arg(platform::native_separators(folder), file_error_text(copied)));
    }
    // Opening the source once more tells a package that cannot be read from a copy that failed for
    // some other reason.
    QFile readable(source);
    if (!readable.open(QIODevice::ReadOnly)) return refuse(message_text(msg::kPackageFileCannotBeRead));
    return refuse(
        message_text(msg::kPackageCannotBeCopied).arg(platform::native_separators(folder), file_error_text(copied)));
  }
  const QString programFolder = owner_.env().programFolder;
  listing_ = list_archive(seven_zip_program(programFolder), copy, limits_);
  const ArchiveListing& listing = listing_;
  // The package is judged by its listing before anything is unpacked from it, and the entry modes
  // are looked at only when the listing has passed.
  workspace::MessageText problem = check_listing(listing, limits_);
  if (problem.empty()) problem = check_entry_modes(copy, limits_);
  if (!problem.empty()) return refuse(message_text(msg::kPackageRefused).arg(message_text(problem)));

  const qint64 catalogueSize = listed_catalogue_size(listing);
  const auto refused = [this](const workspace::MessageText& why) {
    return message_text(msg::kPackageRefused).arg(message_text(why));
  };
  // A size of -1, for no catalogue listed, passes this test and the one for room; it is reported
  // after the batch, when no catalogue file is found.
  if (catalogueSize > kMaxCatalogueBytes) return refuse(refused(catalogue_too_large()));
  const QString noRoom = disk_full_text(owner_.state().messages, folder, catalogueSize, msg::kThePackageCatalogue);
  if (!noRoom.isEmpty()) return refuse(noRoom);
  const int32_t run =
      run_batch(folder, QLatin1String(kUnzip1Batch), unzip1_batch_lines(seven_zip_batch_name(programFolder)));
  const QString path = file_in(folder, QLatin1String(kCatalogueFile));
  const qint64 size = path.isEmpty() ? -1 : QFileInfo(path).size();
  // The size on disk is held against the listed one, as an exit code of 0 alone does not prove a
  // whole file. With 900 bytes listed and 400 found, the disk is asked about the 500 still to
  // come: if they do not fit, the full disk is the reason, otherwise catalogue_not_unpacked picks
  // one.
  if (run != 0 || path.isEmpty() || size > kMaxCatalogueBytes || (catalogueSize >= 0 && size != catalogueSize)) {
    // A catalogue cut short by a full disk would list fewer items.
    const QString full = disk_full_text(owner_.state().messages, folder, catalogueSize - std::max<qint64>(size, 0),
                                        msg::kThePackageCatalogue, false);
    return refuse(!full.isEmpty() ? full : refused(catalogue_not_unpacked(run, size, catalogueSize)));
  }

  const common::List<CatalogueItem> named = workspace::read_catalogue_ini(path);
  if (named.is_empty()) return refuse(refused({msg::kPackageCatalogueNamesNoItem, {QLatin1String(kCatalogueFile)}}));
  // A name that is not allowed costs just its own item: it goes to leftOut with the reason and the
  // others stay. Names found wrong are shortened and stripped of unprintable characters for
  // display.
  common::List<CatalogueItem> valid;
  for (const CatalogueItem& item : named) {
    workspace::MessageText why = invalid_name_reason(item.Name);
    if (why.empty()) why = reserved_name_reason(item.Kind, item.Name);
    if (why.empty()) {
      valid.append(item);
    } else {
      result.leftOut << kind_prefix(item.Kind) + shown_name(item.Name) + QStringLiteral(": ") + message_text(why);
    }
  }
  // catalogue_problem reads the catalogue from the state, so the valid items have to be stored
  // before it is asked; refuse() takes them out again if it objects.
  owner_.change(workspace::Aspect::kCatalogue, [&valid](workspace::Workspace& w) { w.PackageCatalogue = valid; });
  const QString wrong = catalogue_problem(listing);
  if (!wrong.isEmpty()) return refuse(message_text(msg::kPackageRefused).arg(wrong));
  set_job_running(false);
  ticked_.assign(static_cast<size_t>(catalogue().count()), true);
  // When all the names were left out, this is no refusal: ok is false, reason stays empty and
  // leftOut tells why.
  result.ok = !catalogue().is_empty();
  return result;
}

QStringList ImportSession::lines() const {
  QStringList out;
  for (const CatalogueItem& item : catalogue()) out << kind_prefix(item.Kind) + item.Name;
  return out;
}

bool ImportSession::holds_overlay() const {
  for (const CatalogueItem& item : catalogue()) {
    if (item.Kind == workspace::CatalogueKind::kOverlay) return true;
  }
  return false;
}

void ImportSession::set_ticked(int line, bool on) {
  if (line >= 0 && static_cast<size_t>(line) < ticked_.size()) ticked_[static_cast<size_t>(line)] = on;
}

bool ImportSession::ticked(int line) const {
  return line >= 0 && static_cast<size_t>(line) < ticked_.size() && ticked_[static_cast<size_t>(line)];
}

bool ImportSession::next_enabled() const {
  for (const bool t : ticked_) {
    if (t) return true;
  }
  return false;
}

// Tells whether the item of a ticked line would meet something already in the workspace, and
// offers the overwrite or rename choice accordingly. A line that is unticked or out of range gets
// the state as constructed.
ItemLineState ImportSession::click_line(int line) {
  ItemLineState state;
  if (line < 0 || line >= catalogue().count() || !ticked(line)) return state;
  const CatalogueItem& item = catalogue()[line + 1];
  const QString name = item_path(item.Name);
  const QString root = item_root(owner_.state().settings, item.Kind);
  bool exists = false;
  int message = 0;
  // What counts as existing depends on the kind: a playlist needs a real folder with at least one
  // event file in it, an event its own file, an overlay or template its programme file. A folder
  // without these is reported as new.
  switch (item.Kind) {
    case workspace::CatalogueKind::kPlaylist: {
      const QString folder = entry_below(root, name);
      exists = platform::is_real_folder(folder) && !platform::list_folder(folder, QStringLiteral("*.kxeve")).isEmpty();
      message = workspace::msg::kPlaylistNewOne;
      break;
    }
    case workspace::CatalogueKind::kEvent:
      exists = is_plain_file(entry_below(root, name + QStringLiteral(".kxeve")));
      message = workspace::msg::kEventNewOne;
      break;
    case workspace::CatalogueKind::kOverlay:
      exists = is_plain_file(entry_below(root, name + QLatin1Char('/') + workspace::kProgrammeFileName));
      message = workspace::msg::kOverlayNewOne;
      break;
    default:
      exists = is_plain_file(entry_below(root, name + QLatin1Char('/') + workspace::kProgrammeFileName));
      message = workspace::msg::kTemplateNewOne;
      break;
  }
  state.showOptions = true;
  state.optionsEnabled = exists;
  // With nothing to conflict with, an earlier rename choice goes back to 0, so that deploy() takes
  // the plain name. This comes before state.rename is read from the item.
  if (!exists) {
    owner_.change(workspace::Aspect::kCatalogue,
                  [line](workspace::Workspace& w) { w.PackageCatalogue[line + 1].RenameOnConflict = 0; });
  }
  state.rename = item.RenameOnConflict == 1;
  // The messages come in pairs: the text for an existing item must directly follow the one for a
  // new item in the numbering, for all four kinds.
  state.stateText = workspace::MSG(owner_.state().messages, exists ? message + 1 : message);
  return state;
}

void ImportSession::set_rename(int line, bool rename) {
  if (line < 0 || line >= catalogue().count()) return;
  owner_.change(workspace::Aspect::kCatalogue, [line, rename](workspace::Workspace& w) {
    w.PackageCatalogue[line + 1].RenameOnConflict = rename ? 1 : 0;
  });
}

bool ImportSession::running() const {
  const ImportStateCode s = packages_.state().ImportState;
  return s == ImportStateCode::kUnpacking || s == ImportStateCode::kDeploying;
}

// Sets the scene without unpacking anything. The state has to become kUnpacking here, as tick()
// takes any state other than its two stages for the end of the run.
void ImportSession::start_import() {
  view_.show_status(0, StatusPicture::kProgress);
  view_.show_status(1, StatusPicture::kNone);
  view_.show_result(QString());
  view_.show_heading(QString());
  view_.clear_progress();
  view_.enable_buttons(false);
  packages_.change([](PackagesState& p) {
    p.ImportStarted = true;
    p.ImportState = ImportStateCode::kUnpacking;
  });
}

// Runs one stage a call: kUnpacking leads to kDeploying and that to kFinished, and a stage that
// returns false leads to kFailed. The call that reaches an end still returns true; the next one
// finds no stage left, unlocks the buttons and returns false. busy_ turns away a call that arrives
// during a stage, which can happen because deploy() pumps the view.
bool ImportSession::tick() {
  if (busy_) return true;
  busy_ = true;
  set_job_running(true);
  bool goOn = true;
  ImportStateCode next = packages_.state().ImportState;
  switch (next) {
    case ImportStateCode::kUnpacking: next = unpack() ? ImportStateCode::kDeploying : ImportStateCode::kFailed; break;
    case ImportStateCode::kDeploying: next = deploy() ? ImportStateCode::kFinished : ImportStateCode::kFailed; break;
    default:
      view_.enable_buttons(true);
      goOn = false;
      break;
  }
  packages_.change([next](PackagesState& p) {
    p.ImportState = next;
    p.JobRunning = false;
  });
  // The heading no longer says the import goes on once it has ended.
  if (goOn && (next == ImportStateCode::kFinished || next == ImportStateCode::kFailed)) {
    view_.show_heading(workspace::MSG(owner_.state().messages,
                                      next == ImportStateCode::kFinished ? msg::kImportFinished : msg::kImportFailed));
  }
  busy_ = false;
  return goOn;
}

// Shows the failure and nothing more. The state becomes kFailed because the stage returns false,
// so a caller has to do that right after this call.
void ImportSession::fail(int row, const QString& reason) {
  view_.show_status(row, StatusPicture::kBad);
  QString text = workspace::MSG(owner_.state().messages, workspace::msg::kImportError) + kCrLf +
                 workspace::MSG(owner_.state().messages, workspace::msg::kDiskFileReadWrite);
  if (!reason.isEmpty()) text += kCrLf + reason;
  view_.show_result(text);
}

std::vector<UnpackPart> ImportSession::unpack_parts() const {
  // A kind is one part when the ticked items of the kind are every numbered
  // folder the package holds of it: nothing left out of the list (a name
  // not allowed) or unticked is unpacked with it.
  std::map<workspace::CatalogueKind, std::set<int32_t>> listed;
  for (const auto& [kind, number] : listed_items(listing_)) listed[kind].insert(number);
  std::map<workspace::CatalogueKind, std::set<int32_t>> chosen;
  for (int i = 1; i <= catalogue().upper_bound(); ++i) {
    if (ticked(i - 1)) chosen[catalogue()[i].Kind].insert(catalogue()[i].Number);
  }
  std::set<workspace::CatalogueKind> whole;
  for (const workspace::CatalogueKind kind :
       {workspace::CatalogueKind::kOverlay, workspace::CatalogueKind::kTemplate}) {
    if (!chosen[kind].empty() && chosen[kind] == listed[kind]) whole.insert(kind);
  }
  // Number 0 stands for a whole kind. If the package holds overlays 1, 2 and 3 and all are ticked,
  // one part {kOverlay, 0} results; with 2 unticked there are two, for 1 and 3. Playlists and
  // events get one part for each ticked item.
  std::vector<UnpackPart> parts;
  std::set<workspace::CatalogueKind> added;
  for (int i = 1; i <= catalogue().upper_bound(); ++i) {
    const workspace::CatalogueKind kind = catalogue()[i].Kind;
    if (!ticked(i - 1)) continue;
    if (whole.count(kind) == 0) {
      parts.push_back({kind, catalogue()[i].Number});
    } else if (added.insert(kind).second) {
      parts.push_back({kind, 0});
    }
  }
  return parts;
}

std::vector<const ArchiveEntry*> ImportSession::unpacked_entries(const std::vector<UnpackPart>& parts) const {
  // Each entry is looked up by its first folder and by its first two.
  QSet<QString> prefixes;
  // A ticked playlist of any number brings in the entries of the whole playlists folder, while
  // overlays and templates are matched by numbered folder unless the kind is taken whole. Events
  // add no prefix.
  for (const UnpackPart& part : parts) {
    if (part.kind == workspace::CatalogueKind::kPlaylist || part.number == 0)
      prefixes << kind_folder(part.kind) + QLatin1Char('/');
    if ((part.kind == workspace::CatalogueKind::kOverlay || part.kind == workspace::CatalogueKind::kTemplate) &&
        part.number != 0) {
      prefixes << numbered_folder(part.kind, part.number);
    }
  }
  // The pointers lead into listing_, so they hold only until the listing is read anew.
  std::vector<const ArchiveEntry*> out;
  for (const ArchiveEntry& e : listing_.entries) {
    if (e.folder) continue;
    const int first = e.path.indexOf(QLatin1Char('/'));
    const int second = first < 0 ? -1 : e.path.indexOf(QLatin1Char('/'), first + 1);
    if ((first >= 0 && prefixes.contains(e.path.left(first + 1))) ||
        (second >= 0 && prefixes.contains(e.path.left(second + 1)))) {
      out.push_back(&e);
    }
  }
  return out;
}

// Names the first listed file that is missing or whose size differs from the listing in either
// direction; contents are not compared.
QString ImportSession::unpack_shortfall(const std::vector<const ArchiveEntry*>& entries) const {
  const QString unpacked = temp() + QLatin1String(kUnpackFolder) + QLatin1Char('/');
  for (const ArchiveEntry* e : entries) {
    const QFileInfo file(unpacked + e->path);
    if (!file.isFile()) return message_text(msg::kPackageUnpackedItemMissing).arg(e->path);
    if (file.size() != e->size)
      return message_text(msg::kPackageUnpackedItemShort).arg(e->path).arg(file.size()).arg(e->size);
  }
  return QString();
}

bool ImportSession::unpack() {
  const QString folder = temp();
  const std::vector<UnpackPart> parts = unpack_parts();
  // An error file found after the batch counts as a failure, so one left by an earlier run has to
  // go first.
  QFile::remove(folder + QLatin1String(kUnzip2Error));
  const QString unpacked = folder + QLatin1String(kUnpackFolder);
  common::FolderTree().delete_tree(unpacked, false, true);
  // The unpack folder must be gone, also as a link, before it is made anew: leftovers of an
  // earlier import would be checked and deployed along with the new items.
  if (folder.isEmpty() || !platform::is_real_folder(folder) || platform::path_exists(unpacked) ||
      platform::is_link(unpacked) || !platform::make_folders(unpacked)) {
    fail(0, QString());
    return false;
  }
  const std::vector<const ArchiveEntry*> entries = unpacked_entries(parts);
  qint64 needed = 0;
  for (const ArchiveEntry* e : entries) needed += e->size;
  const QString noRoom = disk_full_text(owner_.state().messages, unpacked, needed, msg::kTheUnpackedItems);
  if (!noRoom.isEmpty()) {
    fail(0, noRoom);
    return false;
  }
  const int32_t run = run_batch(folder, QLatin1String(kUnzip2Batch),
                                unzip2_batch_lines(seven_zip_batch_name(owner_.env().programFolder), parts));
  // On a full disk the batch may not even leave its error file: what was
  // unpacked is checked against the listing.
  const bool failed = run != 0 || !platform::resolve_case(folder + QLatin1String(kUnzip2Error)).isEmpty();
  const QString shortfall = failed ? QString() : unpack_shortfall(entries);
  if (failed || !shortfall.isEmpty()) {
    qint64 written = 0;
    for (const ArchiveEntry* e : entries) {
      // A missing file adds 0 and one larger than listed just its listed size, so surplus bytes do
      // not hide what is still to come. With 1000 bytes needed, 400 written and 300 free, the 600
      // outstanding do not fit and the full disk is given as the reason.
      written += std::min(QFileInfo(unpacked + QLatin1Char('/') + e->path).size(), e->size);
    }
    // Less room than what is still to come: the disk filled up.
    QString reason = disk_full_text(owner_.state().messages, unpacked, needed - written, msg::kTheUnpackedItems, false);
    if (reason.isEmpty()) {
      reason = shortfall.isEmpty() ? message_text(msg::kPackageCannotBeUnpacked)
                                   : message_text(msg::kPackageCannotBeUnpackedWhole).arg(shortfall);
    }
    fail(0, reason);
    return false;
  }
  // The listing said what should come out of the package; this looks at what really lies in the
  // folder, before deploy() reads or rewrites any of it.
  const workspace::MessageText problem = check_unpacked(unpacked, limits_);
  if (!problem.empty()) {
    fail(0, message_text(msg::kPackageRefused).arg(message_text(problem)));
    return false;
  }
  view_.show_status(0, StatusPicture::kGood);
  view_.show_status(1, StatusPicture::kProgress);
  return true;
}

// Makes the unpacked items refer to each other by the names they will be deployed under, so
// TargetName must be set for the ticked items beforehand. If overlay "Clock" goes in as
// "Clock(1)", events of the ticked playlists naming "Clock" are changed to match, and overlays
// follow their template likewise. Only files in the unpack folder are written, so a reason
// returned here leaves the target folders as they were.
QString ImportSession::rewrite_references() {
  const QString unpacked = temp() + QLatin1String(kUnpackFolder) + QLatin1Char('/');
  // The ticked overlays and templates by name: the first in catalogue order
  // of each name.
  std::vector<const CatalogueItem*> overlays;
  QHash<QString, const CatalogueItem*> overlayNamed;
  QHash<QString, const CatalogueItem*> templateNamed;
  for (int i = 1; i <= catalogue().upper_bound(); ++i) {
    if (!ticked(i - 1)) continue;
    const CatalogueItem& item = catalogue()[i];
    if (item.Kind == workspace::CatalogueKind::kOverlay) {
      overlays.push_back(&item);
      if (!overlayNamed.contains(item_key(item.Name))) overlayNamed.insert(item_key(item.Name), &item);
    }
    if (item.Kind == workspace::CatalogueKind::kTemplate && !templateNamed.contains(item_key(item.Name))) {
      templateNamed.insert(item_key(item.Name), &item);
    }
  }
  const auto targetOf = [](const QHash<QString, const CatalogueItem*>& items,
                           const QString& name) -> const CatalogueItem* {
    return items.value(item_key(name), nullptr);
  };

  for (int i = 1; i <= catalogue().upper_bound(); ++i) {
    const CatalogueItem& playlist = catalogue()[i];
    if (!ticked(i - 1) || playlist.Kind != workspace::CatalogueKind::kPlaylist) continue;
    const QString folder = unpacked + numbered_folder(playlist.Kind, playlist.Number);
    for (const QString& name : platform::list_folder(folder, QStringLiteral("*.kxeve"))) {
      const QString file = folder + name;
      QStringList named;
      if (!event_overlay_names(owner_.env(), file, &named)) continue;
      // All overlay names of an event are checked before any is rewritten, including those that
      // belong to no ticked overlay.
      for (const QString& overlay : named) {
        if (!valid_item_name(overlay)) {
          return message_text(msg::kPackageEventNamesForbiddenOverlay)
              .arg(playlist.Name, common::GetBaseName(name), overlay);
        }
      }
      // A name without a ticked overlay behind it is handed back unchanged, so the event goes on
      // naming that overlay.
      const workspace::MessageText why = rename_event_overlays(owner_.env(), file, [&](const QString& overlay) {
        const CatalogueItem* item = targetOf(overlayNamed, overlay);
        return item != nullptr ? item->TargetName : overlay;
      });
      // An event left naming overlays under their old names would play others.
      if (!why.empty()) {
        return message_text(msg::kPackageEventNotRenamed)
            .arg(playlist.Name, common::GetBaseName(name), message_text(why));
      }
    }
    step_done();
  }

  for (const CatalogueItem* overlay : overlays) {
    // Counted at the top of the loop, as the ways to skip an overlay below would otherwise leave
    // the progress short of the total deploy() worked out.
    step_done();
    const QString folder = unpacked + numbered_folder(overlay->Kind, overlay->Number);
    const QString path = file_in(folder, common::kDescriptorFile);
    if (path.isEmpty()) continue;
    bool ok = false;
    const common::DescriptorText text(read_bounded(path, kMaxDescriptorBytes, &ok));
    if (!ok) continue;
    const QString named = common::trim_blanks(text.value(common::kTemplateKey));
    if (named.isEmpty()) continue;
    if (!valid_item_name(named)) {
      return message_text(msg::kPackageOverlayNamesForbiddenTemplate).arg(overlay->Name, named);
    }
    const CatalogueItem* tmpl = targetOf(templateNamed, named);
    if (tmpl == nullptr) continue;
    // A descriptor that already names its target as the rewrite would stays untouched.
    const common::DescriptorText retargeted = text.retargeted(tmpl->TargetName);
    const int written =
        retargeted == text ? platform::kFileOk : platform::write_file_replacing(path, retargeted.bytes());
    if (written != platform::kFileOk) {
      return message_text(msg::kPackageOverlayNotRetargeted).arg(overlay->Name, file_error_text(written));
    }
  }
  return QString();
}

void ImportSession::step_done(int pauseMs) {
  ++stepsDone_;
  view_.show_progress(std::min(stepsDone_, stepsTotal_), stepsTotal_);
  view_.pump(pauseMs);
}

// Fixes the target names, rewrites the references between items, then hands all folders to
// Deployment. Names come first because the references are rewritten to them, and both must be done
// before prepare() stages the folders.
bool ImportSession::deploy() {
  // Its steps: each ticked playlist's and overlay's references, then each
  // item staged and each put in place.
  int rewritten = 0;
  int deploys = 0;
  for (int i = 1; i <= catalogue().upper_bound(); ++i) {
    if (!ticked(i - 1)) continue;
    const workspace::CatalogueKind kind = catalogue()[i].Kind;
    if (kind == workspace::CatalogueKind::kPlaylist || kind == workspace::CatalogueKind::kOverlay) ++rewritten;
    if (deploys_folder(kind)) ++deploys;
  }
  stepsDone_ = 0;
  // With two playlists, one overlay and one template ticked, 3 items have references and 4 are
  // deployed, which makes 3 + 2 * 4 = 11 steps. A new call of step_done has to be counted here
  // too.
  stepsTotal_ = rewritten + 2 * deploys;
  view_.show_progress(0, stepsTotal_);
  view_.append_progress(workspace::MSG(owner_.state().messages, workspace::msg::kPreparingData));
  view_.pump(kItemPause);

  std::map<QString, platform::FolderIndex> roots;
  owner_.change(workspace::Aspect::kCatalogue, [this, &roots](workspace::Workspace& w) {
    for (int i = 1; i <= w.PackageCatalogue.upper_bound(); ++i) {
      CatalogueItem& item = w.PackageCatalogue[i];
      if (!ticked(i - 1) || !deploys_folder(item.Kind)) continue;
      const QString name = item_path(item.Name);
      if (item.RenameOnConflict != 1) {
        item.TargetName = name;
        continue;
      }
      const QString root = item_root(w.settings, item.Kind);
      auto it = roots.find(root);
      // Each root is indexed once for all its items. One that is not on disk gets an empty index,
      // which free_copy_name then leaves unused.
      if (it == roots.end()) {
        const QString real = platform::resolve_case(root);
        it = roots.emplace(root, real.isEmpty() ? platform::FolderIndex() : platform::FolderIndex(real)).first;
      }
      item.TargetName = free_copy_name(root, name, &it->second);
    }
  });

  const QString refused = rewrite_references();
  if (!refused.isEmpty()) {
    fail(1, refused);
    return false;
  }

  const QString unpacked = temp() + QLatin1String(kUnpackFolder) + QLatin1Char('/');
  std::vector<DeployItem> items;
  std::vector<const CatalogueItem*> deployed;
  for (int i = 1; i <= catalogue().upper_bound(); ++i) {
    const CatalogueItem& item = catalogue()[i];
    if (!ticked(i - 1) || !deploys_folder(item.Kind)) continue;
    DeployItem d;
    d.source = unpacked + numbered_folder(item.Kind, item.Number);
    d.root = item_root(owner_.state().settings, item.Kind);
    d.target = item.TargetName;
    d.recycle = recycle_folder(item.Kind);
    d.overwrite = item.RenameOnConflict == 0;
    // With the package's bindings ignored, its binding file is removed from the unpacked overlay
    // and the one of the overlay already under the target name is copied in, so the deployed
    // folder carries the bindings in use. If that copy fails the import ends here, before
    // Deployment has started.
    if (item.Kind == workspace::CatalogueKind::kOverlay && ignoreBindings_) {
      const QString packed = file_in(d.source, workspace::kBindFileName);
      if (!packed.isEmpty()) QFile::remove(packed);
      const QString kept = entry_below(d.root, d.target);
      const QString existing = platform::is_real_folder(kept) ? file_in(kept, workspace::kBindFileName) : QString();
      if (!existing.isEmpty() &&
          platform::copy_file_replacing(existing, d.source + workspace::kBindFileName) != platform::kFileOk) {
        fail(1, message_text(msg::kPackageBindingNotKept).arg(d.target));
        return false;
      }
    }
    // Both lists grow together, since the index that commit() reports for an item is used to look
    // up its catalogue entry in `deployed`.
    items.push_back(d);
    deployed.push_back(&item);
  }

  Deployment deployment;
  workspace::MessageText error;
  // commit() runs only if prepare() has succeeded for the items, and either one leaves its reason
  // in `error`.
  const bool ok = deployment.prepare(items, &error, [this](int) { step_done(); }) &&
                  deployment.commit(
                      [&](int index) {
                        view_.append_progress(kind_prefix(deployed[static_cast<size_t>(index)]->Kind) +
                                              deployed[static_cast<size_t>(index)]->TargetName);
                        // Items 0 to 49 pause for 20 ms each, about a second in all; from item 50
                        // on there is no pause.
                        step_done(index < kPausedItems ? kItemPause : 0);
                      },
                      &error);
  if (!ok) {
    fail(1, message_text(error));
    return false;
  }
  // The register is scanned after the commit, so that it takes in templates just put in place, and
  // the change is announced once the scan is done.
  workspace::scan_templates(owner_);
  owner_.announce(workspace::Aspect::kTemplates);
  view_.show_status(1, StatusPicture::kGood);
  view_.show_result(workspace::MSG(owner_.state().messages, workspace::msg::kImportedOk));
  return true;
}

}  // namespace packages
