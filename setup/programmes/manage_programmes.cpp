/*
 * Edits the list of programmes behind a management window: move, copy, add, rename, delete and
 * undo all. Each edit goes at once into the workspace's table through change_table, so the owner
 * knows of it; load keeps a copy that cmdCANCEL_Click puts back. The table counts from 1 while
 * selected_ counts from 0 with -1 for none, so the handlers work with n = selected_ + 1. After an
 * edit they rebuild the lines and then set the selection.
 */
#include "setup/programmes/manage_programmes.h"

#include <utility>

#include "setup/programmes/programme_lists.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace programmes {

using workspace::Programme;

const common::List<Programme>& ManageProgrammes::table() const { return owner_.state().programmes.Programmes; }

const workspace::MessageTable& ManageProgrammes::messages() const { return owner_.state().messages; }

// The one way this class writes to the table. Going through the owner's change names the
// programmes as the aspect changed, which a direct write would not.
void ManageProgrammes::change_table(const std::function<void(common::List<Programme>&)>& edit) {
  owner_.change(workspace::Aspect::kProgrammes, [&edit](workspace::Workspace& w) { edit(w.programmes.Programmes); });
}

void ManageProgrammes::load() {
  // Has to run before the first edit: cancelling returns to the table as it stood here.
  copy_ = table();
  list_programs();
  selected_ = -1;
}

void ManageProgrammes::list_programs() {
  lines_.clear();
  const common::List<Programme>& t = table();
  for (int i = 1; i <= t.count(); ++i) lines_ << QString::number(i) + QStringLiteral(". ") + t[i].Program;
}

void ManageProgrammes::cmdUP_Click() {
  const int n = selected_ + 1;
  // The first line cannot move up. With selected_ 2, n is 3: entries 2 and 3 swap and selected_
  // becomes 1, so the selection follows the programme.
  if (n < 2 || n > table().count()) return;
  change_table([&](common::List<Programme>& t) { std::swap(t[n - 1], t[n]); });
  list_programs();
  selected_ = n - 2;
}

void ManageProgrammes::cmdDOWN_Click() {
  const int n = selected_ + 1;
  // The last line cannot move down. With selected_ 0, entries 1 and 2 swap and selected_ becomes
  // 1.
  if (n < 1 || n >= table().count()) return;
  change_table([&](common::List<Programme>& t) { std::swap(t[n], t[n + 1]); });
  list_programs();
  selected_ = n;
}

// The machine's catalogue tells the programmes apart by their ids (one byte
// each): an added programme takes the smallest id no other one has, as long
// as one is free.
int32_t free_programme_id(const common::List<Programme>& table, int32_t otherwise) {
  constexpr int32_t kIds = 256;
  bool used[kIds] = {};
  for (const Programme& p : table) {
    // Ids outside 0 to 255 are passed over, which also keeps the index within the array.
    if (p.ProgramID >= 0 && p.ProgramID < kIds) used[p.ProgramID] = true;
  }
  // With ids 0, 1 and 3 in use the result is 2; with all 256 in use it is `otherwise`.
  for (int32_t id = 0; id < kIds; ++id) {
    if (!used[id]) return id;
  }
  return otherwise;
}

// Inserts the copy right after entry n, which the caller has to give within the table. False means
// the limit was reached and the table is unchanged.
bool ManageProgrammes::duplicate(int n) {
  if (table().count() + 1 > kMaxProgrammes) {
    owner_.services().ask(workspace::MSG(messages(), workspace::msg::kCantAddTooMany)
                              .replace(QLatin1Char('#'), QString::number(kMaxProgrammes)),
                          workspace::MSG(messages(), workspace::msg::kAddingProgram), workspace::Buttons::kOk,
                          workspace::BoxIcon::kExclamation);
    return false;
  }
  // A copy of its name, repetitions and entries, with an id of its own.
  change_table([&](common::List<Programme>& t) {
    Programme copy(t[n]);
    copy.ProgramID = free_programme_id(t, copy.ProgramID);
    insert_at(t, n + 1, copy);
  });
  return true;
}

void ManageProgrammes::cmdDUP_Click() {
  const int n = selected_ + 1;
  if (n < 1 || n > table().count()) return;
  if (!duplicate(n)) return;
  list_programs();
  selected_ = n;
}

void ManageProgrammes::cmdNEW_Click() {
  const int last = table().count();
  // Set before the attempt, so the last line is selected even when the limit refuses a new
  // programme.
  selected_ = last - 1;
  if (!duplicate(last)) return;
  // No name, an id of its own, endless, no entries.
  change_table([&](common::List<Programme>& t) {
    // The duplicate serves to lengthen the table within the limit; its content is replaced here.
    // Without the -1 below, the entry's own default id would count as taken.
    t[last + 1] = Programme();
    t[last + 1].ProgramID = -1;  // not one of the ids taken
    t[last + 1].ProgramID = free_programme_id(t, 0);
  });
  list_programs();
  selected_ = last;
}

void ManageProgrammes::cmdRENAME_Click() {
  const int n = selected_ + 1;
  if (n < 1 || n > table().count()) return;
  const QString name = dialogs_
                           .input_box({workspace::MSG(messages(), workspace::msg::kRenamingProgram),
                                       workspace::MSG(messages(), workspace::msg::kEnterNewNameProgram)
                                           .replace(QLatin1Char('#'), QString::number(kMaxProgrammeName)),
                                       table()[n].Program, kMaxProgrammeName})
                           .value_or(QString());
  // A cancelled box and an empty entry look the same here, and both leave the old name.
  if (name.isEmpty()) return;
  change_table([&](common::List<Programme>& t) { t[n].Program = name.left(kMaxProgrammeName); });
  list_programs();
  selected_ = n - 1;
}

void ManageProgrammes::cmdDELETE_Click() {
  const int n = selected_ + 1;
  if (n < 1 || n > table().count()) return;
  workspace::Services& s = owner_.services();
  // The table keeps at least one programme; this is refused before the question is asked.
  if (table().count() == 1) {
    s.ask(workspace::MSG(messages(), workspace::msg::kCantDeleteSingleProgram),
          workspace::MSG(messages(), workspace::msg::kDeletingProgram), workspace::Buttons::kOk,
          workspace::BoxIcon::kExclamation);
    return;
  }
  if (s.ask(workspace::MSG(messages(), workspace::msg::kDeleteProgram),
            workspace::MSG(messages(), workspace::msg::kDeletingProgram), workspace::Buttons::kOkCancel,
            workspace::BoxIcon::kExclamation) != workspace::Answer::kOk) {
    return;
  }
  change_table([&](common::List<Programme>& t) { remove_at(t, n); });
  list_programs();
  // Nothing stays selected, so a second click deletes nothing until a line is chosen.
  selected_ = -1;
}

void ManageProgrammes::cmdCANCEL_Click() {
  // Replaces the whole table, so order, names and ids return together.
  change_table([&](common::List<Programme>& t) { t = copy_; });
}

}  // namespace programmes
