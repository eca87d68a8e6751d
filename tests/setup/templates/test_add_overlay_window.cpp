/*
 * Drives the add-overlay window with simulated clicks and keys, and checks both what it shows and
 * what it leaves on disk. Choosing a template in the tree fills in the proposed name, description,
 * properties and preview and enables OK; OK then creates the overlay's folder and hands back the
 * result. The window reads its folders from the workspace the fixture sets up, so the template and
 * the labels subfolder must exist before it is constructed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/paths.h"
#include "setup/templates/widgets/frm_add_overlay.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::WizardTest;

// Searches every level of the tree for the exact text and gives the first hit, or null when there
// is none.
QTreeWidgetItem* item_named(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

TEST_F(WizardTest, TheAddOverlayWindowShowsTheTemplateAndCreatesTheFolder) {
  make_template("Sport", QMap<QString, QByteArray>{{"readme.txt", QByteArray("\xEF\xBB\xBF"
                                                                             "Scores of the day")},
                                                   {"sample.gif", templates_test::flat_png(200, 100)},
                                                   {"fields.ini",
                                                    templates_test::crlf({"Screen = 1280 720 50", "Field = title"})}});
  const QString labels = platform::with_trailing_separator(workspace::owner().state().settings.LabelsFolder);
  QDir().mkpath(labels + "Studio");
  // Counts calls of the callback given to the window, which the wizard button is expected to run
  // exactly once.
  int wizards = 0;
  frmADD_OVERLAY w(nullptr, *stateOwner, "Studio", [&] { ++wizards; });
  w.show();
  EXPECT_EQ(w.txtITEM_FOLDER->text(), "Studio");
  EXPECT_FALSE(w.cmdOK->isEnabled());
  QTreeWidgetItem* sport = item_named(w.TreeView1, "Sport");
  ASSERT_NE(sport, nullptr);
  // The signal is emitted by hand, so the window's handler runs without a mouse position having to
  // be worked out.
  emit w.TreeView1->itemClicked(sport, 0);
  EXPECT_TRUE(w.cmdOK->isEnabled());
  EXPECT_EQ(w.txtNAME->text(), "Sport");
  // The proposal is selected whole: typing replaces it.
  EXPECT_EQ(w.txtNAME->selectedText(), "Sport");
  QTest::keyClicks(w.txtNAME, "Late");
  EXPECT_EQ(w.txtNAME->text(), "Late");
  EXPECT_EQ(w.txtTEMPLDESCR->toPlainText(), "Scores of the day");
  EXPECT_TRUE(w.txtTEMPLPROPERTIES->text().contains("1280 x 720 /50"));
  // The 200 x 100 sample is scaled by 2 to the full width of 400, which gives the height of 200.
  EXPECT_EQ(w.pictPREVIEWT->geometry(), QRect(0, 0, 400, 200));  // wide: full width at the top

  // Setting the text directly puts the field exactly at its limit of 60, so the next key must be
  // refused and explained; a later change of the text clears the explanation.
  w.txtNAME->setText(QString(60, 'n'));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(w.txtNAME, &key);
  EXPECT_EQ(w.txtNAME->text().size(), 60);
  EXPECT_EQ(w.txtINFO->text(), "Maximum 60 characters are allowed for this text.");
  w.txtNAME->setText("Evening");
  EXPECT_TRUE(w.txtINFO->text().isEmpty());
  w.txtDESCR->setText("Scores at eight");
  const QString dir = testsupport::bin_dir() + "/../screenshots/";
  QDir().mkpath(dir);
  QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(dir + "add-overlay.png"));

  // Opening the wizard drops the choice of template, so the tree has to be clicked again before OK
  // works.
  w.cmdWIZARD->click();
  EXPECT_EQ(wizards, 1);
  EXPECT_FALSE(w.cmdOK->isEnabled());
  emit w.TreeView1->itemClicked(item_named(w.TreeView1, "Sport"), 0);
  w.txtNAME->setText("Evening");
  w.cmdOK->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(QDir(labels + "Studio/Evening").exists());
  // Stops the test here if there is no result, since the next line dereferences it.
  ASSERT_TRUE(w.dialog().result().has_value());
  EXPECT_EQ(w.dialog().result()->Name, "Evening");
}

}  // namespace
