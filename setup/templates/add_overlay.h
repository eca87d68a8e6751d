#pragma once
// The add-overlay dialog (frmADD_OVERLAY) without its window: the templates
// as a tree, the chosen template's sample picture, screen, field count and
// readme, a free overlay name proposed, and "CREATE", which checks the name
// and makes the overlay folder in the target folder, whose name and
// description are then its result; choosing a template makes it the
// current template. Cancel puts back the tables the dialog loaded
// templates into (the overlay that was open keeps its data).

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

#include "setup/templates/new_overlays.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/template_tree.h"
#include "setup/templates/workspace_snapshot.h"

namespace templates {

inline constexpr int kOverlayTextLength = 60;

// The first "*.tid" file of the template folder, in lower case ("" when it
// has none).
QString first_template_id(const QString& templateFolder);

class AddOverlayDialog {
 public:
  // On the state of `owner`, for a new overlay in `target_folder` (relative
  // to the labels folder, "" for the labels folder itself); `open_wizard`
  // shows the template wizard for managing the templates.
  AddOverlayDialog(workspace::StateOwner& owner, const QString& targetFolder, std::function<void()> openWizard);

  // `previewArea`: the window's place of the sample picture.
  void Form_Load(const QRect& previewArea);
  void fill_template_tree();

  const TemplateTree& tree() const { return tree_; }
  const QString& selected_node() const { return selectedNode_; }
  const TemplatePreview& preview() const { return preview_; }
  const QString& target_folder() const { return targetFolder_; }
  const QString& item_folder() const { return itemFolder_; }   // txtITEM_FOLDER
  const QString& name() const { return name_; }                // txtNAME
  const QString& description() const { return description_; }  // txtDESCR
  const QString& info() const { return info_; }                // txtINFO
  bool ok_enabled() const { return okEnabled_; }
  bool closed() const { return closed_; }
  // True once "OK" made the overlay's folder.
  bool overlay_created() const { return result_.has_value(); }
  // The overlay made by "OK"; nothing before or after Cancel.
  const std::optional<AddedOverlay>& result() const { return result_; }

  void TreeView1_NodeClick(const QString& key);
  void TreeView1_KeyUp(const QString& key);
  void txtNAME_Change(const QString& text);
  void txtDESCR_Change(const QString& text);
  // KeyPress of the name and description boxes: false when the character is
  // dropped (a printable one while the box holds 60 characters or more).
  static bool accepts_key(const QString& text, QChar typed);

  void cmdOK_Click();
  void cmdCANCEL_Click();
  void cmdWIZARD_Click();

 private:
  const workspace::MessageTable& messages() const;
  void show_template_info();
  void clear_template_preview();
  void generate_unique_name(const QString& name);
  void show_length_hint(const QString& text);

  workspace::StateOwner& owner_;
  std::function<void()> openWizard_;
  WorkspaceSnapshot snapshot_;
  TemplateTree tree_;
  QString selectedNode_;
  QString templateNode_;
  QRect previewArea_;
  TemplatePreview preview_;
  QString targetFolder_;
  QString itemFolder_;
  QString name_;
  QString description_;
  QString info_;
  bool okEnabled_ = false;
  std::optional<AddedOverlay> result_;
  bool closed_ = false;
};

}  // namespace templates
