#pragma once
// Names of playlists and events: they are folder and file names, so they
// are refused when SafeFileName would change them, and also when they would
// name no folder of their own (".", "..", or a hidden name).

#include <QString>

#include <functional>

namespace schedule {

// The outcome of a playlist or event file operation; a refusal or failure
// keeps the number of the message that tells the operator.
enum ItemResult : int {
  kItemDone = 0,
  kItemDiskError = 42,  // "Disk/file read/write error"
  kItemBadName = 61,    // "These characters are not allowed: ..."
  kItemNameTaken = 64,  // "The name must be unique"
};

// True when the name may not be used for a playlist or an event.
bool unsafe_item_name(const QString& name);

// The first of name, name + "(1)", name + "(2)" ... that `taken` refuses
// not.
QString propose_item_name(const QString& name, const std::function<bool(const QString&)>& taken);

}  // namespace schedule
