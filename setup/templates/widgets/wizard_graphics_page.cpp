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

using mainwindow::make_button;
using mainwindow::make_label;

GraphicsPage::GraphicsPage(GraphicsPageControls& controls, WizardPageKit& kit) : c_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(kStepGraphics);
  auto* column = new QVBoxLayout(frame);
  build_lists(frame);
  column->addWidget(c_.frameGRAPHIC, 1);

  c_.labANALYSING_GRAPHIC =
      make_label(frame, "labANALYSING_GRAPHIC", QStringLiteral("Analysing the graphic files... Please wait."));
  column->addWidget(c_.labANALYSING_GRAPHIC);

  c_.cmdGRAPHIC_ADD = make_button(frame, "cmdGRAPHIC_ADD", QStringLiteral("+"),
                                  QStringLiteral("Add PSD, GIF, JPG, PNG, or PNG animation file"));
  c_.cmdGRAPHIC_EDIT = make_button(frame, "cmdGRAPHIC_EDIT", QStringLiteral("Edit"),
                                   QStringLiteral("Launch the external graphic editor installed in your system."));
  c_.cmdGRAPHIC_DEL =
      make_button(frame, "cmdGRAPHIC_DEL", QStringLiteral("-"), QStringLiteral("Delete this graphic file."));
  c_.cmdREFRESH = make_button(frame, "cmdREFRESH", QStringLiteral("Refresh"),
                              QStringLiteral("Refresh current file list (click after using the external editor)"));
  for (QPushButton* b : {c_.cmdGRAPHIC_ADD, c_.cmdGRAPHIC_DEL}) b->setFixedWidth(40);
  c_.txtGRAPHICINFO = make_label(frame, "txtGRAPHICINFO");
  auto* tools = new QHBoxLayout;
  tools->addWidget(c_.cmdGRAPHIC_ADD);
  tools->addWidget(c_.cmdGRAPHIC_EDIT);
  tools->addWidget(c_.cmdGRAPHIC_DEL);
  tools->addWidget(c_.cmdREFRESH);
  tools->addSpacing(12);
  tools->addWidget(c_.txtGRAPHICINFO, 1);
  column->addLayout(tools);

  c_.cmdBACK_EDIT1 = make_button(frame, "cmdBACK_EDIT1", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  c_.cmdNEXT_EDIT1 =
      make_button(frame, "cmdNEXT_EDIT1", QStringLiteral("GRAPHIC FILES OK, NEXT>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 1, {c_.cmdBACK_EDIT1, c_.cmdNEXT_EDIT1});
  WizardGraphics& step = kit.wizard().graphics();
  kit.wire(c_.cmdBACK_EDIT1, step, &WizardGraphics::cmdBACK_EDIT1_Click);
  kit.wire(c_.cmdNEXT_EDIT1, step, &WizardGraphics::cmdNEXT_EDIT1_Click);
  kit.wire(c_.cmdGRAPHIC_ADD, step, &WizardGraphics::cmdGRAPHIC_ADD_Click);
  kit.wire(c_.cmdGRAPHIC_EDIT, step, &WizardGraphics::cmdGRAPHIC_EDIT_Click);
  kit.wire(c_.cmdGRAPHIC_DEL, step, &WizardGraphics::cmdGRAPHIC_DEL_Click);
  kit.wire(c_.cmdREFRESH, step, &WizardGraphics::cmdREFRESH_Click);
  QObject::connect(c_.lstGRAPHIC, &QListWidget::itemClicked, kit.window(), [this, &step](QListWidgetItem* item) {
    const int index = c_.lstGRAPHIC->row(item) + 1;
    kit_.handle([&step, index] { step.lstGRAPHIC_Click(index); });
  });
}

// The graphics and the fonts they use, side by side.
void GraphicsPage::build_lists(QWidget* frame) {
  c_.frameGRAPHIC = new QWidget(frame);
  c_.frameGRAPHIC->setObjectName(QStringLiteral("frameGRAPHIC"));
  c_.lstGRAPHIC = make_read_list(c_.frameGRAPHIC, "lstGRAPHIC");
  c_.lstGRAPHIC->setViewMode(QListView::IconMode);
  c_.lstGRAPHIC->setIconSize(QSize(48, 48));
  c_.lstGRAPHIC->setGridSize(QSize(120, 84));
  c_.lstGRAPHIC->setResizeMode(QListView::Adjust);
  c_.lstGRAPHIC->setMovement(QListView::Static);
  c_.lstGRAPHIC->setWordWrap(true);
  c_.lstFONTS = make_read_list(c_.frameGRAPHIC, "lstFONTS");
  c_.lstFONTS->setSelectionMode(QAbstractItemView::NoSelection);
  c_.lstFONTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* lists = new QGridLayout(c_.frameGRAPHIC);
  lists->setContentsMargins(0, 0, 0, 0);
  lists->addWidget(
      make_label(c_.frameGRAPHIC, "labGRAPHIC", QStringLiteral("Template comprises the graphic files:")), 0, 0);
  lists->addWidget(make_label(c_.frameGRAPHIC, "labFONTS", QStringLiteral("Template uses the fonts:")), 0, 1);
  lists->addWidget(c_.lstGRAPHIC, 1, 0);
  lists->addWidget(c_.lstFONTS, 1, 1);
  lists->addWidget(make_label(c_.frameGRAPHIC, "labFONTS_LEGEND", QStringLiteral("Legend:")), 2, 1);
  lists->setColumnStretch(0, 3);
  lists->setColumnStretch(1, 2);
}

void GraphicsPage::refresh() {
  const GraphicsStep& g = kit_.wizard().graphics().shown();
  c_.frameGRAPHIC->setVisible(g.ready);
  c_.labANALYSING_GRAPHIC->setVisible(!g.ready);
  c_.cmdNEXT_EDIT1->setEnabled(g.ready);
  c_.txtGRAPHICINFO->setText(g.info);
  c_.lstGRAPHIC->clear();
  c_.lstFONTS->clear();
  if (!g.ready) return;
  for (const templates::TemplateGraphic& graphic : kit_.wizard().wizard_state().TemplateGraphics) {
    auto* item = new QListWidgetItem(graphic_kind_icon(graphic.Kind), graphic.BaseName, c_.lstGRAPHIC);
    item->setData(Qt::UserRole, graphic.FileName);
    item->setToolTip(graphic_tooltip(graphic));
  }
  c_.lstFONTS->addItems(g.fontLines);
}

void GraphicsPage::refresh_info() { c_.txtGRAPHICINFO->setText(kit_.wizard().graphics().shown().info); }

}  // namespace templates
