#pragma once
// A folder of items as the program's trees show it: items (folders that hold
// "programme.ini": templates, overlays) and plain folders, the recycle
// folder "_recycled_" directly inside it that keeps the last deleted item,
// and the folder operations of the trees' commands. Relative paths are
// below the root, '/'-separated, without a final separator; every operation
// stays strictly inside the root and never touches the root itself.
//
// A file operation that fails in the middle of a command leaves every item
// whole, either where it was or where it went: a copy that did not arrive
// whole is removed again, and a move puts back what its delete removed.

#include <QString>

namespace templates {

inline constexpr char kRecycleFolderName[] = "_recycled_";

class RecyclingFolder {
 public:
  // `root` is the folder of the items (with or without a final separator).
  explicit RecyclingFolder(const QString& root);

  // The root + the relative path (+ '/' when not empty).
  QString path(const QString& relative) const;
  // The root + "_recycled_/".
  QString recycle_folder() const;

  // True when `name` cannot be made in the parent folder: the folder is not
  // free (template_names.h), or the name is the recycle folder's directly in
  // the root.
  bool name_taken(const QString& parentRelative, const QString& name) const;
  // The first free name of `base` in the parent folder ("(1)", "(2)" ...).
  QString free_name(const QString& parentRelative, const QString& base) const;

  // The folder of the item that "Undo" would restore, relative to the
  // recycle folder: the folder of the first "programme.ini" in it; "" when
  // it holds none.
  QString last_recycled() const;

  // Moves the item at `relative` into the recycle folder in place of its
  // earlier content: the item is copied with its sub-folders to the same
  // relative path there, then deleted. False when nothing was moved (the
  // item is whole where it was, the recycle folder as it was).
  bool recycle(const QString& relative) const;

  // Copies the files directly inside the item at `sourceRelative` into a new
  // folder of the folder `targetRelative`, named after the source's last
  // component, made free with "(1)", "(2)" ... The new folder's name, or ""
  // when nothing was made (the source is no item, or a copy failed).
  QString paste_copy(const QString& sourceRelative, const QString& targetRelative) const;

  // Restores the files directly inside the recycled item `recycledRelative`
  // (not its sub-folders) into a new folder of the folder `targetRelative`,
  // named after its last component, made free with "(1)", "(2)" ...; the
  // recycle folder keeps its whole copy. The new name, or "".
  QString restore(const QString& recycledRelative, const QString& targetRelative) const;

  // Renames the item or folder at `relative` to `name` in the same folder
  // (a change of case only is allowed). False when the name is not
  // acceptable or taken by any entry, or the rename failed.
  [[nodiscard]] bool rename(const QString& relative, const QString& name) const;

  // Deletes every folder below the root that holds neither a file nor a
  // sub-folder (one pass); the number deleted.
  int remove_empty_folders() const;

 private:
  bool changeable(const QString& folder) const;
  QString make_free_folder(const QString& parentRelative, const QString& base) const;
  QString copy_into(const QString& source, const QString& targetRelative, const QString& base, bool noSubfolders) const;

  QString root_;
};

}  // namespace templates
