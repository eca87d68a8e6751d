#pragma once
// The layout of a package archive: its kinds and extensions, the numbered
// folders of its items, the names an item may have, and which files of a
// template folder travel with it.
//
// Item names are paths relative to their workspace root. Packages made on
// Windows separate their components with '\'; ours with '/'. Both are read.

#include <QString>
#include <QStringList>

#include <cstdint>

#include "setup/workspace/messages.h"
#include "setup/workspace/tables.h"

namespace packages {

// The three kinds of package the export makes.
enum class PackageKind { kTemplate, kOverlay, kPlaylist };

// ".t.zeb", ".ot.zeb" or ".peot.zeb".
QString package_extension(PackageKind kind);

// The catalogue at the top of every package.
inline constexpr char kCatalogueFile[] = "ZEB-Setup_Exported.ini";
// The archive as 7z makes it, before it takes the package's name.
inline constexpr char kScratchArchive[] = "temp.temp";

// Top-level folders of the archive, one per catalogue kind.
QString kind_folder(workspace::CatalogueKind kind);

// The folder of item n of a kind inside the archive or an unpacked tree:
// "playlists/3/"; events lie as files "events/3.KXeve".
QString numbered_folder(workspace::CatalogueKind kind, int32_t number);

// The recycle folder directly inside a workspace root.
inline constexpr char kRecycleFolder[] = "_recycled_";

// An item name is valid when it is not empty, does not begin with a
// separator, holds no ':', no empty component and none that begins with
// "." (".", "..", hidden names such as the deployment's staging folder),
// and each component is left unchanged by SafeFileName. Only valid names
// ever become workspace paths.
bool valid_item_name(const QString& name);
// Why a name is not valid, for the operator; empty when it is.
workspace::MessageText invalid_name_reason(const QString& name);

// True for a name the workspace keeps for itself in the item's root: one
// whose first component is the recycle folder, and for an overlay the name
// of a file the labels folder keeps (machines.ini, bind.ini ...); letters
// without regard to case.
bool reserved_item_name(workspace::CatalogueKind kind, const QString& name);
// Why the workspace keeps the name, for the operator; empty when it does not.
workspace::MessageText reserved_name_reason(workspace::CatalogueKind kind, const QString& name);

// The name as a relative path with '/' separators.
QString item_path(const QString& name);

// Item names compared as paths: separators alike, letters without regard to
// case (the workspace matches names that way).
bool same_item_name(const QString& a, const QString& b);
// The name as a key that is equal exactly for the same item names.
QString item_key(const QString& name);

// False for the files of a template folder that stay out of a package: the
// template id ("*.tid") and archives ("*.zip", "*.rar"), any letter case.
bool template_file_packed(const QString& fileName);

// A package number as the archive writes it: decimal, no leading zero, >= 1.
// -1 when the text is not one.
int32_t package_number(const QString& text);

}  // namespace packages
