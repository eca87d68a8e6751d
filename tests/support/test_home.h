#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A home of the test program's own for the length of its run: HOME and the
// XDG folders (configuration, cache, data, state, documents, runtime) point
// into a temporary folder that is removed at the end, so neither the tests
// nor the programs they start write below the user's home (settings, the
// blank-free aliases in the cache, documents). Made first in main, before the
// application object reads the environment.
class TestHome {
 public:
  TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  // False (and a line on standard error) when the folder could not be made.
  bool ok() const { return ok_; }
  QString path() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  bool ok_ = false;
};

}  // namespace testsupport
