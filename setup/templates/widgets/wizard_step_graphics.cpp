// Steps 7 to 9 of the wizard window: the graphics list, the import of a
// graphic file, and the name and fonts of a PSD or GIF.

#include <QButtonGroup>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/state.h"

namespace templates {

using mainwindow::make_button;
using mainwindow::make_label;

namespace {

// Entries cannot be edited in place, so a double click or a key press does not change a name
// behind the wizard's back.
QListWidget* list_box(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

// Draws the waiting sign in code, so no image file is needed. Like any QPixmap, it can be made
// only once the GUI application object exists.
QPixmap hourglass() {
  QPixmap pixmap(28, 36);
  // A new pixmap's content is undefined until it is filled; without this line the background could
  // show garbage.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 60, 20), 2));
  p.drawLine(4, 3, 24, 3);
  p.drawLine(4, 33, 24, 33);
  p.setBrush(QColor(235, 205, 120));
  // The outline runs along the top, in to the neck at (15, 18), out to the bottom corners and back
  // up through (13, 18). The neck is thus 2 units wide, and the glass lies between the two bars at
  // heights 3 and 33.
  const QPointF glass[] = {{6, 4}, {22, 4}, {15, 18}, {22, 32}, {6, 32}, {13, 18}};
  p.drawPolygon(glass, 6);
  return pixmap;
}

}  // namespace

// Both lists and their captions live in one plain widget, so that refresh_graphics() can swap them
// for the waiting label with a single call. The tool buttons and the footer lie outside it and
// stay visible during the analysis.
void frmTEMPL_WIZARD::build_graphics_step() {
  QGroupBox* frame = stepFrame(kStepGraphics);
  auto* column = new QVBoxLayout(frame);

  frameGRAPHIC = new QWidget(frame);
  frameGRAPHIC->setObjectName(QStringLiteral("frameGRAPHIC"));
  lstGRAPHIC = list_box(frameGRAPHIC, "lstGRAPHIC");
  lstGRAPHIC->setViewMode(QListView::IconMode);
  lstGRAPHIC->setIconSize(QSize(48, 48));
  lstGRAPHIC->setGridSize(QSize(120, 84));
  lstGRAPHIC->setResizeMode(QListView::Adjust);
  // Icon mode would otherwise let the user drag items about. Static keeps them in the order they
  // were added, which is also the order of the numbers sent to the wizard.
  lstGRAPHIC->setMovement(QListView::Static);
  lstGRAPHIC->setWordWrap(true);
  lstFONTS = list_box(frameGRAPHIC, "lstFONTS");
  // This list is for reading only, so its lines cannot be selected.
  lstFONTS->setSelectionMode(QAbstractItemView::NoSelection);
  lstFONTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* lists = new QGridLayout(frameGRAPHIC);
  lists->setContentsMargins(0, 0, 0, 0);
  lists->addWidget(make_label(frameGRAPHIC, "labGRAPHIC", QStringLiteral("Template comprises the graphic files:")), 0, 0);
  lists->addWidget(make_label(frameGRAPHIC, "labFONTS", QStringLiteral("Template uses the fonts:")), 0, 1);
  lists->addWidget(lstGRAPHIC, 1, 0);
  lists->addWidget(lstFONTS, 1, 1);
  lists->addWidget(make_label(frameGRAPHIC, "labFONTS_LEGEND", QStringLiteral("Legend:")), 2, 1);
  lists->setColumnStretch(0, 3);
  lists->setColumnStretch(1, 2);
  column->addWidget(frameGRAPHIC, 1);

  labANALYSING_GRAPHIC =
      make_label(frame, "labANALYSING_GRAPHIC", QStringLiteral("Analysing the graphic files... Please wait."));
  column->addWidget(labANALYSING_GRAPHIC);

  cmdGRAPHIC_ADD = make_button(frame, "cmdGRAPHIC_ADD", QStringLiteral("+"),
                               QStringLiteral("Add PSD, GIF, JPG, PNG, or PNG animation file"));
  cmdGRAPHIC_EDIT = make_button(frame, "cmdGRAPHIC_EDIT", QStringLiteral("Edit"),
                                QStringLiteral("Launch the external graphic editor installed in your system."));
  cmdGRAPHIC_DEL = make_button(frame, "cmdGRAPHIC_DEL", QStringLiteral("-"), QStringLiteral("Delete this graphic file."));
  cmdREFRESH = make_button(frame, "cmdREFRESH", QStringLiteral("Refresh"),
                           QStringLiteral("Refresh current file list (click after using the external editor)"));
  for (QPushButton* b : {cmdGRAPHIC_ADD, cmdGRAPHIC_DEL}) b->setFixedWidth(40);
  txtGRAPHICINFO = make_label(frame, "txtGRAPHICINFO");
  auto* tools = new QHBoxLayout;
  tools->addWidget(cmdGRAPHIC_ADD);
  tools->addWidget(cmdGRAPHIC_EDIT);
  tools->addWidget(cmdGRAPHIC_DEL);
  tools->addWidget(cmdREFRESH);
  tools->addSpacing(12);
  tools->addWidget(txtGRAPHICINFO, 1);
  column->addLayout(tools);

  cmdBACK_EDIT1 = make_button(frame, "cmdBACK_EDIT1", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT1 = make_button(frame, "cmdNEXT_EDIT1", QStringLiteral("GRAPHIC FILES OK, NEXT>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 1, {cmdBACK_EDIT1, cmdNEXT_EDIT1});
  wire(cmdBACK_EDIT1, &TemplateWizard::cmdBACK_EDIT1_Click);
  wire(cmdNEXT_EDIT1, &TemplateWizard::cmdNEXT_EDIT1_Click);
  wire(cmdGRAPHIC_ADD, &TemplateWizard::cmdGRAPHIC_ADD_Click);
  wire(cmdGRAPHIC_EDIT, &TemplateWizard::cmdGRAPHIC_EDIT_Click);
  wire(cmdGRAPHIC_DEL, &TemplateWizard::cmdGRAPHIC_DEL_Click);
  wire(cmdREFRESH, &TemplateWizard::cmdREFRESH_Click);
  // The wizard counts graphics from 1, so the first item is sent as 1. The number is worked out
  // before the handler runs, because a call of refresh_graphics() deletes the items and `item`
  // would then point to freed memory.
  connect(lstGRAPHIC, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int index = lstGRAPHIC->row(item) + 1;
    handle([this, index] { wizard_->lstGRAPHIC_Click(index); });
  });
}

// Shows one of two states: while the graphics are not ready, the waiting label replaces the lists
// and NEXT is disabled; once they are, the lists are filled anew.
void frmTEMPL_WIZARD::refresh_graphics() {
  const GraphicsStep& g = wizard_->graphics_step();
  frameGRAPHIC->setVisible(g.ready);
  labANALYSING_GRAPHIC->setVisible(!g.ready);
  cmdNEXT_EDIT1->setEnabled(g.ready);
  txtGRAPHICINFO->setText(g.info);
  // Both lists are emptied before the readiness check, so no items of an earlier state are left
  // behind during an analysis.
  lstGRAPHIC->clear();
  lstFONTS->clear();
  if (!g.ready) return;
  for (const workspace::TemplateGraphic& graphic : wizard_->state().templates.TemplateGraphics) {
    // Passing the list to the constructor appends the item and gives the list ownership, so
    // clear() deletes it later. Items follow the order of TemplateGraphics, and the click
    // handler's numbers depend on that.
    auto* item = new QListWidgetItem(graphic_kind_icon(graphic.Kind), graphic.BaseName, lstGRAPHIC);
    item->setData(Qt::UserRole, graphic.FileName);
    item->setToolTip(graphic_tooltip(graphic));
  }
  lstFONTS->addItems(g.fontLines);
}

// Builds one radio button and one description for each of five formats from the kGraphicFormats
// table. The wizard knows a format by its code, not by its place in the table, so the code serves
// as the button's id in the group.
void frmTEMPL_WIZARD::build_add_graphic_step() {
  QGroupBox* frame = stepFrame(kStepAddGraphic);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labEDIT2_CHOOSE",
                               QStringLiteral("You may choose one of the following file formats to add:")));
  formatGroup = new QButtonGroup(this);
  // Holds the addresses of the member pointers, so the loop can fill each member through its
  // index. The order has to match that of kGraphicFormats: swapping two entries in just one of
  // them would leave the members pointing to each other's buttons.
  QRadioButton** options[] = {&optPSD, &optGIF, &optPNG, &optPNG_A, &optJPG};
  auto* choice = new QHBoxLayout;
  auto* buttons = new QVBoxLayout;
  auto* descriptions = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    const GraphicFormat& f = kGraphicFormats[i];
    auto* option = new QRadioButton(QString::fromLatin1(f.caption), frame);
    option->setObjectName(QString::fromLatin1(f.option));
    *options[i] = option;
    // The id is what idClicked reports and what refresh_add_graphic() looks the button up by. A
    // code of -1 would not work, as Qt then assigns an id of its own.
    formatGroup->addButton(option, f.code);
    buttons->addWidget(option);
    formatLabels[i] = make_label(frame, f.label, QString::fromLatin1(f.description));
    formatLabels[i]->setToolTip(f.code == workspace::kAddJpg ? QStringLiteral("Graphic format description.")
                                                             : QStringLiteral("Graphic format description"));
    descriptions->addWidget(formatLabels[i]);
  }
  buttons->addStretch(1);
  descriptions->addStretch(1);
  choice->addLayout(buttons);
  choice->addSpacing(24);
  choice->addLayout(descriptions, 1);
  column->addLayout(choice, 1);
  imgHOURGLASS = new QLabel(frame);
  imgHOURGLASS->setObjectName(QStringLiteral("imgHOURGLASS"));
  imgHOURGLASS->setPixmap(hourglass());
  txtANALYSING = make_label(frame, "txtANALYSING");
  auto* status = new QHBoxLayout;
  status->addWidget(imgHOURGLASS);
  status->addWidget(txtANALYSING, 1);
  column->addLayout(status);

  cmdBACK_EDIT2 = make_button(frame, "cmdBACK_EDIT2", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT2 = make_button(frame, "cmdNEXT_EDIT2", QStringLiteral("NEXT>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 2, {cmdBACK_EDIT2, cmdNEXT_EDIT2});
  wire(cmdBACK_EDIT2, &TemplateWizard::cmdBACK_EDIT2_Click);
  wire(cmdNEXT_EDIT2, &TemplateWizard::cmdNEXT_EDIT2_Click);
  connect(formatGroup, &QButtonGroup::idClicked, this, [this](int code) {
    handle([this, code] { wizard_->optFORMAT_Click(code); });
  });
}

void frmTEMPL_WIZARD::refresh_add_graphic() {
  const AddGraphicStep& a = wizard_->add_graphic_step();
  // The descriptions share a column, and only one whose code equals the current format is shown.
  // With a format that is not in the table, none is.
  for (int i = 0; i < 5; ++i) formatLabels[i]->setVisible(kGraphicFormats[i].code == a.format);
  // button() returns null for an id that is not in the group; the checked button then stays as it
  // was.
  if (QAbstractButton* b = formatGroup->button(a.format)) {
    const QSignalBlocker blocker(formatGroup);
    b->setChecked(true);
  }
  txtANALYSING->setText(a.analysing);
  imgHOURGLASS->setVisible(a.hourglass);
}

// Fills the headers made by add_chosen_header(), with the same index from 0 to 2 choosing the
// labels and the wizard's text. The null checks let it run before a header has been built.
void frmTEMPL_WIZARD::refresh_chosen_file() {
  for (int i = 0; i < 3; ++i) {
    if (txtCHOOSEN[i] != nullptr) txtCHOOSEN[i]->setText(wizard_->chosen_text(i).file);
    if (txtCHOOSEN_PROP[i] != nullptr) txtCHOOSEN_PROP[i]->setText(wizard_->chosen_text(i).properties);
  }
}

// The header of steps 9 to 11: the chosen file and its information.
QGridLayout* frmTEMPL_WIZARD::add_chosen_header(QGroupBox* frame, int index, const char* label) {
  // The number in the names is the index plus 3: index 0 gives txtEDIT3_CHOOSEN and
  // txtEDIT3_CHOOSEN_PROP, index 2 gives txtEDIT5_CHOOSEN. The arrays are kept in variables
  // because make_label() is handed pointers into them.
  const QByteArray file = QByteArray("txtEDIT") + QByteArray::number(index + 3) + "_CHOOSEN";
  const QByteArray prop = file + "_PROP";
  // The grid is created without a parent, so the caller must add it to a layout, which then takes
  // ownership.
  auto* grid = new QGridLayout;
  QLabel* caption = make_label(frame, label, QStringLiteral("The following file is selected to add:"));
  caption->setWordWrap(false);
  txtCHOOSEN[index] = make_label(frame, file.constData());
  txtCHOOSEN_PROP[index] = make_label(frame, prop.constData());
  grid->addWidget(caption, 0, 0, Qt::AlignTop);
  grid->addWidget(txtCHOOSEN[index], 0, 1);
  grid->addWidget(txtCHOOSEN_PROP[index], 1, 1);
  grid->setColumnStretch(1, 1);
  return grid;
}

void frmTEMPL_WIZARD::build_name_fonts_step() {
  QGroupBox* frame = stepFrame(kStepNameFonts);
  auto* column = new QVBoxLayout(frame);
  column->addLayout(add_chosen_header(frame, 0, "labEDIT3_CHOOSEN"));
  column->addSpacing(12);
  auto* rename = new QHBoxLayout;
  QLabel* renameLabel = make_label(frame, "labEDIT3_CHOOSEN_RENAME", QStringLiteral("The file will be renamed to:"));
  renameLabel->setWordWrap(false);
  rename->addWidget(renameLabel);
  txtEDIT3_CHOOSEN_RENAME = new QLineEdit(frame);
  txtEDIT3_CHOOSEN_RENAME->setObjectName(QStringLiteral("txtEDIT3_CHOOSEN_RENAME"));
  txtEDIT3_CHOOSEN_RENAME->setMinimumWidth(260);
  // The extension stands in a label beside the input, so the user can change the name but not the
  // file type.
  txtEDIT3_CHOOSEN_RENAME_EXT = make_label(frame, "txtEDIT3_CHOOSEN_RENAME_EXT");
  txtEDIT3_CHOOSEN_RENAME_EXT->setWordWrap(false);
  rename->addWidget(txtEDIT3_CHOOSEN_RENAME);
  rename->addWidget(txtEDIT3_CHOOSEN_RENAME_EXT);
  rename->addStretch(1);
  column->addLayout(rename);
  column->addSpacing(12);
  labEDIT3_FONTS = make_label(frame, "labEDIT3_FONTS", QStringLiteral("This file uses the following fonts:"));
  lstEDIT3_FONTS = list_box(frame, "lstEDIT3_FONTS");
  lstEDIT3_FONTS->setSelectionMode(QAbstractItemView::NoSelection);
  lstEDIT3_FONTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  labEDIT3_FONTS_ALERT = make_label(frame, "labEDIT3_FONTS_ALERT", QStringLiteral("** This font is missing"));
  labEDIT3_FONTS_ALERT->setStyleSheet(QStringLiteral("color: #b00000;"));
  column->addWidget(labEDIT3_FONTS);
  column->addWidget(lstEDIT3_FONTS, 1);
  column->addWidget(labEDIT3_FONTS_ALERT);
  // While the font list is shown, its stretch factor of 1 claims the spare height. When it is
  // hidden, this spacer takes up the height instead and keeps the header and the name at the top.
  column->addStretch(0);

  cmdBACK_EDIT3 = make_button(frame, "cmdBACK_EDIT3", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT3 = make_button(frame, "cmdNEXT_EDIT3", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 3, {cmdBACK_EDIT3, cmdNEXT_EDIT3});
  wire(cmdBACK_EDIT3, &TemplateWizard::cmdBACK_EDIT3_Click);
  wire(cmdNEXT_EDIT3, &TemplateWizard::cmdNEXT_EDIT3_Click);
  // textChanged is also sent when code sets the text, so refresh_name_fonts() has to block it.
  connect(txtEDIT3_CHOOSEN_RENAME, &QLineEdit::textChanged, this,
          [this](const QString& text) { wizard_->txtEDIT3_CHOOSEN_RENAME_Change(text); });
}

void frmTEMPL_WIZARD::refresh_name_fonts() {
  const NameFontsStep& n = wizard_->name_fonts_step();
  {
    // Without the blocker, the name just read from the wizard would be sent back to it as a change
    // by the user.
    const QSignalBlocker blocker(txtEDIT3_CHOOSEN_RENAME);
    txtEDIT3_CHOOSEN_RENAME->setText(n.name);
  }
  txtEDIT3_CHOOSEN_RENAME_EXT->setText(n.extension);
  labEDIT3_FONTS->setVisible(n.fontsVisible);
  lstEDIT3_FONTS->setVisible(n.fontsVisible);
  lstEDIT3_FONTS->clear();
  lstEDIT3_FONTS->addItems(n.fontLines);
  // A missing font both shows the warning and disables the button that adds the file, so the user
  // cannot go on from here until the flag is cleared.
  labEDIT3_FONTS_ALERT->setVisible(n.missing);
  cmdNEXT_EDIT3->setEnabled(!n.missing);
}

}  // namespace templates
