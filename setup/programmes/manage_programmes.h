#pragma once
// The programme management dialog's logic: add, duplicate, rename, delete
// and reorder the programmes of the table; OK keeps, Cancel restores the
// table as it was when the dialog opened. Nothing is written to disk.

#include <QString>
#include <QStringList>

#include <functional>

#include "setup/forms/dialogs.h"
#include "setup/workspace/tables.h"

namespace workspace {
class StateOwner;
}

namespace programmes {

inline constexpr int kMaxProgrammes = 2047;
inline constexpr int kMaxProgrammeName = 24;

// The smallest programme id (0 to 255) that no programme of `table` has;
// `otherwise` when every one is taken.
int32_t free_programme_id(const common::List<workspace::Programme>& table, int32_t otherwise);

class ManageProgrammes {
 public:
  // On the programmes of the state of `owner`; asks for names through the
  // input box of `dialogs`.
  ManageProgrammes(workspace::StateOwner& owner, forms::Dialogs& dialogs) : owner_(owner), dialogs_(dialogs) {}

  // Form_Load: the copy for Cancel, the list.
  void load();
  QStringList lines() const { return lines_; }
  int selected() const { return selected_; }  // list position, -1 none
  void select(int position) { selected_ = position; }

  void cmdUP_Click();
  void cmdDOWN_Click();
  void cmdDUP_Click();
  void cmdNEW_Click();
  void cmdRENAME_Click();
  void cmdDELETE_Click();
  void cmdOK_Click() {}
  void cmdCANCEL_Click();

 private:
  const common::List<workspace::Programme>& table() const;
  const workspace::MessageTable& messages() const;
  // The programmes changed through the owner (announced as kProgrammes).
  void change_table(const std::function<void(common::List<workspace::Programme>&)>& edit);
  void list_programs();
  // Duplicates programme n; false when the table is full (message shown).
  bool duplicate(int n);

  workspace::StateOwner& owner_;
  forms::Dialogs& dialogs_;
  common::List<workspace::Programme> copy_;
  QStringList lines_;
  int selected_ = -1;
};

}  // namespace programmes
