/*
 * Builds the page that shows a template's graphic files as icons beside the fonts it uses, and
 * redraws it from the wizard's state. The constructor has build_lists() create both lists in one
 * widget, adds the tool and step buttons, and connects everything to WizardGraphics. While the
 * step is not ready, refresh() swaps that widget for a waiting message and disables NEXT. Icons
 * follow the order of TemplateGraphics, so a clicked row plus 1 tells the step which graphic is
 * meant.
 */
#include "setup/templates/widgets/wizard_graphics_page.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/state.h"

namespace templates {

using forms::make_button;
using forms::make_label;

// build_lists() must run before frameGRAPHIC is added to the column and before lstGRAPHIC is
// connected. Both arguments are kept by reference and have to outlive the page.
GraphicsPage::GraphicsPage(GraphicsPageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kGraphics);
  auto* column = new QVBoxLayout(frame);
  build_lists(frame);
  column->addWidget(controls_.frameGRAPHIC, 1);

  // Shares the column with the lists; refresh() shows one or the other, never both.
  controls_.labANALYSING_GRAPHIC =
      make_label(frame, "labANALYSING_GRAPHIC", QStringLiteral("Analysing the graphic files... Please wait."));
  column->addWidget(controls_.labANALYSING_GRAPHIC);

  controls_.cmdGRAPHIC_ADD = make_button(frame, "cmdGRAPHIC_ADD", QStringLiteral("+"),
                                         QStringLiteral("Add PSD, GIF, JPG, PNG, or PNG animation file"));
  controls_.cmdGRAPHIC_EDIT =
      make_button(frame, "cmdGRAPHIC_EDIT", QStringLiteral("Edit"),
                  QStringLiteral("Launch the external graphic editor installed in your system."));
  controls_.cmdGRAPHIC_DEL =
      make_button(frame, "cmdGRAPHIC_DEL", QStringLiteral("-"), QStringLiteral("Delete this graphic file."));
  controls_.cmdREFRESH =
      make_button(frame, "cmdREFRESH", QStringLiteral("Refresh"),
                  QStringLiteral("Refresh current file list (click after using the external editor)"));
  for (QPushButton* b : {controls_.cmdGRAPHIC_ADD, controls_.cmdGRAPHIC_DEL}) b->setFixedWidth(40);
  // Starts without text and takes the width left over by the buttons; refresh() and refresh_info()
  // fill it.
  controls_.txtGRAPHICINFO = make_label(frame, "txtGRAPHICINFO");
  auto* tools = new QHBoxLayout;
  tools->addWidget(controls_.cmdGRAPHIC_ADD);
  tools->addWidget(controls_.cmdGRAPHIC_EDIT);
  tools->addWidget(controls_.cmdGRAPHIC_DEL);
  tools->addWidget(controls_.cmdREFRESH);
  tools->addSpacing(12);
  tools->addWidget(controls_.txtGRAPHICINFO, 1);
  column->addLayout(tools);

  controls_.cmdBACK_EDIT1 =
      make_button(frame, "cmdBACK_EDIT1", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_EDIT1 =
      make_button(frame, "cmdNEXT_EDIT1", QStringLiteral("GRAPHIC FILES OK, NEXT>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 1, {controls_.cmdBACK_EDIT1, controls_.cmdNEXT_EDIT1});
  WizardGraphics& step = kit.wizard().graphics();
  kit.wire(controls_.cmdBACK_EDIT1, step, &WizardGraphics::cmdBACK_EDIT1_Click);
  kit.wire(controls_.cmdNEXT_EDIT1, step, &WizardGraphics::cmdNEXT_EDIT1_Click);
  kit.wire(controls_.cmdGRAPHIC_ADD, step, &WizardGraphics::cmdGRAPHIC_ADD_Click);
  kit.wire(controls_.cmdGRAPHIC_EDIT, step, &WizardGraphics::cmdGRAPHIC_EDIT_Click);
  kit.wire(controls_.cmdGRAPHIC_DEL, step, &WizardGraphics::cmdGRAPHIC_DEL_Click);
  kit.wire(controls_.cmdREFRESH, step, &WizardGraphics::cmdREFRESH_Click);
  QObject::connect(controls_.lstGRAPHIC, &QListWidget::itemClicked, kit.window(), [this, &step](QListWidgetItem* item) {
    // Turned into a number before the step runs, since refresh() clears the list and the item
    // pointer would then be dangling. The first icon, row 0, is passed as 1.
    const int index = controls_.lstGRAPHIC->row(item) + 1;
    kit_.handle([&step, index] { step.lstGRAPHIC_Click(index); });
  });
}

// The graphics and the fonts they use, side by side.
void GraphicsPage::build_lists(QWidget* frame) {
  // One parent for both lists and their captions, so that a single setVisible() in refresh()
  // switches them together.
  controls_.frameGRAPHIC = new QWidget(frame);
  controls_.frameGRAPHIC->setObjectName(QStringLiteral("frameGRAPHIC"));
  controls_.lstGRAPHIC = make_read_list(controls_.frameGRAPHIC, "lstGRAPHIC");
  controls_.lstGRAPHIC->setViewMode(QListView::IconMode);
  controls_.lstGRAPHIC->setIconSize(QSize(48, 48));
  // Each cell is 84 high with an icon of 48, which leaves 36 pixels for the name and spacing; long
  // names wrap within the 120 of width.
  controls_.lstGRAPHIC->setGridSize(QSize(120, 84));
  // Lays the icons out again when the window changes width; by default they would keep their first
  // arrangement.
  controls_.lstGRAPHIC->setResizeMode(QListView::Adjust);
  // Icon mode normally lets the user drag icons about; Static pins them in place.
  controls_.lstGRAPHIC->setMovement(QListView::Static);
  controls_.lstGRAPHIC->setWordWrap(true);
  controls_.lstFONTS = make_read_list(controls_.frameGRAPHIC, "lstFONTS");
  // The fonts are there to be read only, so a click marks nothing.
  controls_.lstFONTS->setSelectionMode(QAbstractItemView::NoSelection);
  controls_.lstFONTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* lists = new QGridLayout(controls_.frameGRAPHIC);
  // No margins of its own, as this layout is nested in the page's column.
  lists->setContentsMargins(0, 0, 0, 0);
  lists->addWidget(
      make_label(controls_.frameGRAPHIC, "labGRAPHIC", QStringLiteral("Template comprises the graphic files:")), 0, 0);
  lists->addWidget(make_label(controls_.frameGRAPHIC, "labFONTS", QStringLiteral("Template uses the fonts:")), 0, 1);
  lists->addWidget(controls_.lstGRAPHIC, 1, 0);
  lists->addWidget(controls_.lstFONTS, 1, 1);
  lists->addWidget(make_label(controls_.frameGRAPHIC, "labFONTS_LEGEND", QStringLiteral("Legend:")), 2, 1);
  lists->setColumnStretch(0, 3);
  lists->setColumnStretch(1, 2);
}

// Rebuilds both lists from scratch, which also drops the selection. For a change of the
// information text alone there is refresh_info().
void GraphicsPage::refresh() {
  const GraphicsStep& g = kit_.wizard().graphics().shown();
  controls_.frameGRAPHIC->setVisible(g.ready);
  controls_.labANALYSING_GRAPHIC->setVisible(!g.ready);
  controls_.cmdNEXT_EDIT1->setEnabled(g.ready);
  controls_.txtGRAPHICINFO->setText(g.info);
  // Cleared before the readiness test, so entries of an earlier state don't linger behind the
  // waiting message.
  controls_.lstGRAPHIC->clear();
  controls_.lstFONTS->clear();
  if (!g.ready) return;
  for (const templates::TemplateGraphic& graphic : kit_.wizard().wizard_state().TemplateGraphics) {
    // Giving the list as parent appends the item to it, so no addItem() is needed. No graphic is
    // skipped, which keeps row and position equal: the third graphic is row 2 and is reported as
    // 3.
    auto* item = new QListWidgetItem(graphic_kind_icon(graphic.Kind), graphic.BaseName, controls_.lstGRAPHIC);
    // Kept as hidden data because the visible text is only the base name.
    item->setData(Qt::UserRole, graphic.FileName);
    item->setToolTip(graphic_tooltip(graphic));
  }
  controls_.lstFONTS->addItems(g.fontLines);
}

// Leaves the lists alone, so the selected icon and scroll position survive the update.
void GraphicsPage::refresh_info() { controls_.txtGRAPHICINFO->setText(kit_.wizard().graphics().shown().info); }

}  // namespace templates
