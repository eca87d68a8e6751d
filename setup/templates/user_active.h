#pragma once
// While a window of the operator's is open the app state is "user is
// active", so the external controller changes none of the tables it works on.

#include <cstdint>

namespace workspace {
class StateOwner;
}

namespace templates {

class UserActiveScope {
 public:
  // Sets the app state of `owner` to kUserActive when it is kReady.
  explicit UserActiveScope(workspace::StateOwner& owner);
  // Puts kReady back when this scope raised the state and it is still
  // kUserActive.
  ~UserActiveScope();
  UserActiveScope(const UserActiveScope&) = delete;
  UserActiveScope& operator=(const UserActiveScope&) = delete;

 private:
  workspace::StateOwner& owner_;
  bool raised_ = false;
};

}  // namespace templates
