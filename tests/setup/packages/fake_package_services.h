#pragma once
// The package services of the tests. Every call is recorded; a picker
// answers with the test's on_ member when set, else with its answer
// (folder_answer, file_answer: "" is a cancelled picker); "open" only records, then calls
// on_shell_open when set.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "setup/packages/package_services.h"

namespace packages_test {

class FakePackageServices : public packages::PackageServices {
 public:
  QString pick_folder(const QString& title, const QString& start) override {
    folder_picks.push_back({title, start});
    return on_pick_folder ? on_pick_folder(title, start) : folder_answer;
  }
  QString pick_file(const QString& title, const QString& filter, const QString& startPath) override {
    file_picks.push_back({title, filter, startPath});
    return on_pick_file ? on_pick_file(title, filter, startPath) : file_answer;
  }
  void shell_open(const QString& file, const QString& folder) override {
    opened.push_back({file, folder});
    if (on_shell_open) on_shell_open(file, folder);
  }

  // The answers of the pickers.
  QString folder_answer;
  QString file_answer;
  // Or what the test says.
  std::function<QString(const QString& title, const QString& start)> on_pick_folder;
  std::function<QString(const QString& title, const QString& filter, const QString& startPath)> on_pick_file;
  std::function<void(const QString& file, const QString& folder)> on_shell_open;

  // What was called, with its arguments.
  std::vector<QStringList> folder_picks;
  std::vector<QStringList> file_picks;
  std::vector<QStringList> opened;
};

}  // namespace packages_test
