/*
 * Applies a language file to a real Qt dialog and writes that dialog back out as a template
 * chapter. The fixture builds one small window whose object names and "index" and "tag" properties
 * carry what the language code works with; two tests use it, and the one about control kinds
 * brings widgets of its own. The Tongue in the shared state picks the file, which apply_language
 * reads before it changes the widgets. The template test needs its three save calls in order:
 * start, chapter, messages.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "setup/workspace/languages.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using workspace::ControlKind;
using workspace_test::crlf;

class LanguageWidgetsTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    // Finishing a template can inform the user and asks for the program's end through these hooks,
    // so both get functions that do nothing.
    testsupport::fake_services().on_inform = [](const QString&, const QString&) {};
    testsupport::fake_services().on_end = [] {};
    dialog.setObjectName(QStringLiteral("frmTEST"));
    dialog.setWindowTitle(QStringLiteral("Test"));
    label = new QLabel(QStringLiteral("Label"), &dialog);
    label->setObjectName(QStringLiteral("lblA"));
    ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setToolTip(QStringLiteral("Close"));
    auto* frame = new QGroupBox(QStringLiteral("Frame"), &dialog);
    frame->setObjectName(QStringLiteral("fraA"));
    for (int i = 1; i <= 2; ++i) {
      // The array counts from 1 like the index property, so arr[0] stays null. Both buttons are
      // named cmdX and differ only by that property.
      arr[i] = new QPushButton(QStringLiteral("x"), frame);
      arr[i]->setObjectName(QStringLiteral("cmdX"));
      arr[i]->setProperty("index", i);
    }
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("txtA"));
    auto* child = new QDialog(&dialog);
    auto* inner = new QLabel(QStringLiteral("inner"), child);
    // Shares its name with the outer label, so a walk that went down into the nested window would
    // translate this one too, or write lblA twice.
    inner->setObjectName(QStringLiteral("lblA"));
  }

  QDialog dialog;
  // These point to children of the dialog or of its frame. Qt deletes them with their parent, so
  // the fixture must not.
  QLabel* label = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* arr[3] = {nullptr, nullptr, nullptr};
};

TEST_F(LanguageWidgetsTest, WindowTakesTextsFromTheLanguageFile) {
  // The first matching entry wins, so the order counts: button 2 takes "Zwei" from the numbered
  // line, while button 1 does not match that line and goes on to "Alle".
  write(programFolder() + QStringLiteral("KX-Labels_DE.lng"),
        crlf({QStringLiteral(";x"), QStringLiteral("Language=Deutsch"), QStringLiteral("Chapter=frmTEST"),
              QStringLiteral("Caption=Pr\u00fcfung"), QStringLiteral("Name=lblA"), QStringLiteral("Caption=Eins|Zwei"),
              QStringLiteral("Tooltip=a|b"), QStringLiteral("Name=cmdX 2"), QStringLiteral("Caption=Zwei"),
              QStringLiteral("Name=cmdX"), QStringLiteral("Caption=Alle"), QStringLiteral("Name=cmdOK"),
              QStringLiteral("Tag=ok"), QStringLiteral("Name=txtA"), QStringLiteral("Caption=no caption"),
              QStringLiteral("Tooltip=Eingabe")},
             true));
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.Tongue = QStringLiteral("DE"); });
  workspace::apply_language(*stateOwner, &dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pr\u00fcfung"));
  EXPECT_EQ(label->text(), QStringLiteral("Eins\r\nZwei"));
  // The bar becomes a line break in captions only; a tooltip keeps it.
  EXPECT_EQ(label->toolTip(), QStringLiteral("a|b"));
  EXPECT_EQ(arr[1]->text(), QStringLiteral("Alle"));
  EXPECT_EQ(arr[2]->text(), QStringLiteral("Zwei"));
  // The cmdOK entry holds nothing but a Tag, so caption and tooltip keep their values from SetUp.
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(ok->toolTip(), QStringLiteral("Close"));
  EXPECT_EQ(ok->property("tag").toString(), QStringLiteral("ok"));
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("txtA"));
  // The line edit's text is not treated as a caption and stays empty, yet the tooltip of the same
  // entry is set.
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(edit->toolTip(), QStringLiteral("Eingabe"));
  // A window of its own below the dialog is not one of its controls.
  EXPECT_EQ(dialog.findChild<QDialog*>()->findChild<QLabel*>()->text(), QStringLiteral("inner"));
  // The file has no Message line, so the English default remains.
  EXPECT_EQ(workspace::MSG(workspace::msg::kNoConnectionDevices), QStringLiteral("No connection to # devices"));
}

TEST_F(LanguageWidgetsTest, KindsFollowTheWidgetClass) {
  QWidget w;
  // Two widgets of the same class: the pixmap makes this one an image, while the one with text
  // counts as a label.
  QLabel picture(&w);
  QPixmap pixmap(4, 4);
  pixmap.fill(Qt::red);
  picture.setPixmap(pixmap);
  QLabel text(QStringLiteral("t"), &w);
  QGroupBox box(&w);
  QCheckBox check(&w);
  QRadioButton radio(&w);
  QPushButton push(&w);
  QToolButton tool(&w);
  QMenu menu(&w);
  QAction action(&w);
  QLineEdit edit(&w);
  const std::pair<const QObject*, ControlKind> cases[] = {
      {&picture, ControlKind::kImage},      {&text, ControlKind::kLabel},         {&box, ControlKind::kFrame},
      {&check, ControlKind::kCheckBox},     {&radio, ControlKind::kOptionButton}, {&push, ControlKind::kCommandButton},
      {&tool, ControlKind::kCommandButton}, {&menu, ControlKind::kMenu},          {&action, ControlKind::kMenu},
      {&edit, ControlKind::kOther},
  };
  for (const auto& [object, kind] : cases)
    EXPECT_EQ(workspace::widget_control_kind(object), kind) << object->metaObject()->className();
}

TEST_F(LanguageWidgetsTest, ChapterOfAQtWindow) {
  auto* menu = new QMenu(QStringLiteral("&File"), &dialog);
  menu->setObjectName(QStringLiteral("mnuFILE"));
  QAction* quit = menu->addAction(QStringLiteral("&Quit"));
  quit->setObjectName(QStringLiteral("mnuQUIT"));
  menu->addSeparator()->setObjectName(QStringLiteral("mnuSEP"));
  // The tag "empty" keeps a control out of the template, which is why the expected lines hold cmdX
  // 2 but no cmdX 1.
  arr[1]->setProperty("tag", QStringLiteral("empty"));

  workspace::save_language_template(*stateOwner);
  workspace::save_language_chapter(*stateOwner, &dialog);
  const QString path = workspace::save_language_messages(*stateOwner);
  // Skips the three bytes of the UTF-8 byte-order mark, which would otherwise stick to the first
  // line.
  const QStringList lines = QString::fromUtf8(read(path).mid(3)).split(QStringLiteral("\r\n"));
  const int from = lines.indexOf(QStringLiteral("Chapter=frmTEST"));
  const int to = lines.indexOf(QStringLiteral(";Miscellaneous"));
  ASSERT_GT(from, 0);
  ASSERT_GT(to, from);
  // The slice ends before ";Miscellaneous" and so includes the closing bar. Missing from it are
  // the line edit, the separator although it has a name, and the label of the nested dialog.
  const QStringList expected{
      QStringLiteral("Chapter=frmTEST"),
      QStringLiteral("Caption=Test"),
      QString(),
      QString(),
      QStringLiteral("Name=lblA"),
      QStringLiteral("Caption=Label"),
      QString(),
      QStringLiteral("Name=cmdOK"),
      QStringLiteral("Caption=OK"),
      QStringLiteral("Tooltip=Close"),
      QString(),
      QStringLiteral("Name=fraA"),
      QStringLiteral("Caption=Frame"),
      QString(),
      QStringLiteral("Name=cmdX 2"),
      QStringLiteral("Caption=x"),
      QString(),
      QStringLiteral("Name=mnuFILE"),
      QStringLiteral("Caption=&File"),
      QString(),
      QStringLiteral("Name=mnuQUIT"),
      QStringLiteral("Caption=&Quit"),
      QString(),
      QString(38, QLatin1Char('_')),
  };
  EXPECT_EQ(lines.mid(from, to - from), expected);
}

}  // namespace
