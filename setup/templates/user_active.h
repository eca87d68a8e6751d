#pragma once
// While a window of the operator's is open the app state is "user is
// active", so the external controller changes none of the tables it works on.

#include <cstdint>

namespace templates {

class UserActiveScope {
 public:
  // Sets the app state to kAppUserActive when it is kAppReady.
  UserActiveScope();
  // Puts kAppReady back when this scope raised the state and it is still
  // kAppUserActive.
  ~UserActiveScope();
  UserActiveScope(const UserActiveScope&) = delete;
  UserActiveScope& operator=(const UserActiveScope&) = delete;

 private:
  bool raised_ = false;
};

}  // namespace templates
