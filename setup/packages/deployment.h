#pragma once
// Putting unpacked items into the workspace so that nothing that was there
// is lost: every item is first staged in a hidden folder of its root; only
// when all are staged do they go in place, each by renames. The folder an
// item overwrites moves into the recycle folder. When any step fails, every
// step before it is undone and the workspace is as it was.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/names.h"
#include "setup/workspace/messages.h"

namespace packages {

struct DeployItem {
  QString source;          // the unpacked folder; the files directly in it are deployed
  QString root;            // the workspace root folder of the item's kind, ending with '/'
  QString target;          // the item's path below the root, '/' separators
  QString recycle;         // the recycle folder for what the item overwrites, ending with '/'
  bool overwrite = false;  // replace an existing folder; else add to a folder without files
};

class Deployment {
 public:
  Deployment() = default;
  ~Deployment();
  Deployment(const Deployment&) = delete;
  Deployment& operator=(const Deployment&) = delete;

  // Stages every item (its files moved, or copied across file systems, out
  // of its source). An item's parent folders that do not exist are made
  // when it goes in; those that exist must be real folders (no file, no
  // link). The workspace itself does not change. False with the reason
  // when an item cannot be staged; the staging is then removed. `staged`
  // (when given) is called with each item's index once it is staged.
  bool prepare(const std::vector<DeployItem>& items, workspace::MessageText* error,
               const std::function<void(int)>& staged = nullptr);

  // Puts the staged items in place in order, calling `before` with each
  // item's index first. False with the reason when a step fails; every
  // step done is then undone.
  bool commit(const std::function<void(int)>& before, workspace::MessageText* error);

  // Removes the staging folders (also done by the destructor).
  void discard();

 private:
  enum class StepKind { kPlaced, kMovedFile, kRecycled, kMadeFolder };
  struct Step {
    StepKind kind;
    QString from;
    QString to;
  };

  bool commit_item(size_t index, workspace::MessageText* error);
  // Makes the item's parent folders that do not exist, each a step to undo.
  bool make_parent(const DeployItem& item, workspace::MessageText* error);
  void rollback();
  QString recycle_target(const DeployItem& item);
  // The entries of a folder as this commit has seen and changed them: a
  // root holding thousands of items is read once, not once an item.
  platform::FolderIndex& folder_index(const QString& folder);

  std::vector<DeployItem> items_;
  std::vector<QString> staged_;        // per item: its staging folder
  std::vector<QString> stagingRoots_;  // the hidden folders made in the roots
  std::vector<Step> done_;
  std::map<QString, platform::FolderIndex> folders_;
};

}  // namespace packages
