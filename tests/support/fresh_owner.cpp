// Every test of a ZEB-Setup test program runs on a state of its own: before
// each test a fresh StateOwner with the machine's environment and fresh fake
// services (fake_services.h) is made (the current one until the test makes
// its own), and both go after the test, with everything that lives with the
// owner. No test resets state for the next one.
//
// Built into each test program that links the workspace (KX_TEST_FRESH_OWNER
// in the test folders' CMakeLists).

#include <gtest/gtest.h>

#include <memory>

#include "setup/workspace/environment.h"
#include "setup/workspace/owner.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

class FreshOwner : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    services_ = std::make_unique<testsupport::FakeServices>();
    owner_ = std::make_unique<testsupport::CurrentStateOwner>(workspace::system_environment(), *services_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    owner_.reset();
    services_.reset();
  }

 private:
  std::unique_ptr<testsupport::FakeServices> services_;
  std::unique_ptr<workspace::StateOwner> owner_;
};

// Put in place before main runs the tests; GoogleTest owns it from here on.
const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshOwner);
  return true;
}();

}  // namespace
