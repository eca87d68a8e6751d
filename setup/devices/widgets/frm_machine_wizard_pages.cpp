// The pages of the machine wizard's window and the wiring of their controls
// to the logic's handlers.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "setup/devices/device_naming.h"
#include "setup/devices/device_test.h"
#include "setup/devices/machine_list.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/network_scan.h"
#include "setup/devices/scan_range_page.h"
#include "setup/devices/widgets/device_pictures.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/owner.h"

namespace devices {

using forms::caption_wide;
using forms::make_button;
using forms::make_check;
using forms::make_display;
using forms::make_edit;
using forms::make_frame;
using forms::make_heading;
using forms::make_line;
using forms::make_list;
using forms::make_option;
using forms::make_picture;
using forms::make_plain_label;
using forms::make_readout;
using forms::make_warning;

namespace {

const QString kBack = QStringLiteral("< BACK");
// Shared by the DIP switch page and the page that prepares the scan, so both give the same advice.
const QString kDhcpHint = QStringLiteral(
    "If you want to use DHCP mode (not the static IP) for your devices, set DIP switches all to OFF position (and "
    "restart the device)");
// Shown as the network mask on three pages: the high part preparation, the test and the scan
// preparation. In these pages it is display text and nothing is calculated from it.
const QString kMask = QStringLiteral("255.255.255.0");
const QString kRestoreDefault = QStringLiteral("Restore the default (factory) setting.");

// The two headings of a page: the title in bold, the prompt below it (the
// array labHEAD, indexed by step, and labPROMPT likewise).
void headings(QGroupBox* page, QVBoxLayout* body, WizardStep step, const QString& title, const QString& prompt) {
  QLabel* head = make_heading(page, "labHEAD", title);
  // Every page has a label named labHEAD. The index makes their keys differ; without it
  // NamedControls would keep the first and drop the others.
  head->setProperty("index", step_index(step));
  body->addWidget(head);
  // A page with an empty prompt gets no label at all, so a lookup of labPROMPT with that step's
  // index returns null.
  if (!prompt.isEmpty()) body->addWidget(make_plain_label(page, "labPROMPT", prompt, step_index(step)));
  body->addSpacing(6);
}

// A caption and its value side by side in a grid.
void row(QGridLayout* grid, int r, QWidget* caption, QWidget* value, QWidget* extra = nullptr) {
  // Captions stand in column 0, values in 1 and an optional button in 2. Callers that give the
  // stretch to the column after the last used one keep these close together on the left.
  grid->addWidget(caption, r, 0);
  grid->addWidget(value, r, 1);
  if (extra != nullptr) grid->addWidget(extra, r, 2);
}

// A fixed caption, named so that a language file reaches it.
QLabel* make_caption(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QLabel* value(QWidget* parent, const char* name, const QString& text = QString()) {
  QLabel* l = make_plain_label(parent, name, text);
  // Without wrapping, an address or a name stays on one line however narrow its column gets.
  l->setWordWrap(false);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QLabel* mark(QWidget* parent, const char* name, bool good) {
  QLabel* l = make_picture(parent, name);
  l->setPixmap(result_mark(good));
  l->setFixedSize(32, 32);
  // Hidden before the constructor seeds the form, so seed_control reads the mark as not visible
  // and the first refresh leaves it hidden. The picture is set once here; show_pictures() does not
  // redraw the marks.
  l->hide();
  return l;
}

// The name differs for each button so that each can be wired to its own handler, while the caption
// and the usual tip are shared.
QPushButton* default_button(QWidget* parent, const char* name, const QString& tip = kRestoreDefault) {
  QPushButton* b = make_button(parent, name, QStringLiteral("Default"), tip);
  b->setMaximumWidth(90);
  return b;
}

}  // namespace

// ---- Step 1: the machine list ----

void frmMACHINE_WIZARD::build_machines_page() {
  QVBoxLayout* body = nullptr;
  // add_page() fills `body` with the layout of the new page; until then it is null and nothing can
  // be added to it.
  QGroupBox* page = add_page(WizardStep::kMachines, "frameMACHINES", QString(), body);
  headings(page, body, WizardStep::kMachines, QStringLiteral("Welcome to Machine Wizard"), QString());
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(make_plain_label(page, "labMACHINES", QStringLiteral("Machines installed:")));
  auto* listRow = new QHBoxLayout;
  QListWidget* machines = make_list(
      page, "lstMACHINES",
      QStringLiteral(
          "The hardware to display image overlays. You must have at least one Machine to use this software."));
  listRow->addWidget(machines, 1);
  QPushButton* del =
      make_button(page, "cmdMACHINE_DEL", QString(QChar(0x2014)), QStringLiteral("Delete this Machine."));
  del->setFixedWidth(40);
  // Hiding the button while building makes "not visible" its seeded state. The properties frame
  // below is hidden for the same reason: at this point no machine is selected.
  del->hide();
  listRow->addWidget(del, 0, Qt::AlignTop);
  left->addLayout(listRow, 1);
  // The properties take the wider part: the brief reads whole.
  columns->addLayout(left, 2);

  QGroupBox* details = make_frame(page, "frameSELECTED_MACHINE", QStringLiteral("Selected Machine properties:"));
  details->hide();
  auto* grid = new QGridLayout(details);
  row(grid, 0, make_caption(details, "labMODEL0_CAP", QStringLiteral("Model:")), make_display(details, "txtMODEL0"));
  row(grid, 1, make_caption(details, "labBRIEF0_CAP", QStringLiteral("Brief:")),
      make_display(details, "txtBRIEF0", QStringLiteral("Specifications, in short.")));
  row(grid, 2, make_caption(details, "labIP_ADDR0_CAP", QStringLiteral("IP Address:")),
      make_display(details, "txtIP_ADDR0", QStringLiteral("What IP addressed is used to access the Machine.")));
  // The heading, the list and the two buttons below it span both columns, while the rows above use
  // one column each for caption and value.
  grid->addWidget(make_caption(details, "labOUT_NAMES_CAP", QStringLiteral("Device outputs list:")), 3, 0, 1, 2);
  grid->addWidget(make_list(details, "lstOUT_NAMES"), 4, 0, 1, 2);
  grid->addWidget(make_button(details, "cmdCHANGE_OUT_NAME0", QStringLiteral("Change description"),
                              QStringLiteral("You may comment an output to describe its purpose.")),
                  5, 0, 1, 2);
  grid->addWidget(make_button(details, "cmdTEST_CONNECTION0", QStringLiteral("Test connection and configure"),
                              QStringLiteral("Check the current state of the Machine in your network.")),
                  6, 0, 1, 2);
  auto* sync = new QHBoxLayout;
  sync->addWidget(make_plain_label(details, "labSYNC_GROUP", QStringLiteral("Sync group number:")));
  // Typing here changes the form's text and nothing else; the handler of the "Set" button next to
  // it is what acts on the number.
  QLineEdit* group = make_edit(details, "txtSYNC_GROUP");
  group->setMaximumWidth(70);
  sync->addWidget(group);
  sync->addWidget(make_button(details, "cmdSYNC_GROUP", QStringLiteral("Set"),
                              QStringLiteral("Check the current state of the Machine in your network.")));
  sync->addStretch(1);
  grid->addLayout(sync, 7, 0, 1, 2);
  // Row 4 holds the list of outputs, which takes all spare height while the other rows keep their
  // own.
  grid->setRowStretch(4, 1);
  columns->addWidget(details, 3);
  body->addLayout(columns, 1);
  // The first page has nothing to go back to, hence the null name. The stretch in the button row
  // still puts the remaining button at the right.
  add_step_buttons(page, body, nullptr, "cmdADD_NEW_MACHINE", QStringLiteral("ADD NEW MACHINE >"));
}

// ---- Step 2: the method and the scan range ----

void frmMACHINE_WIZARD::build_method_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kSelectAdd, "frameSELECT_ADD", QString(), body);
  headings(page, body, WizardStep::kSelectAdd, QStringLiteral("Adding Machine"),
           QStringLiteral("Please select a method"));
  // The two methods are selADD(0) and selADD(1). The wiring passes this index on, so exchanging
  // the numbers would exchange the meaning of the options.
  body->addWidget(caption_wide(
      make_option(page, "selADD", QStringLiteral("Automatic Detection and Adding of Machine(s) (static IP, or DHCP)"),
                  QStringLiteral("The application will try to find all supported Machines in your network."), 0)));

  // The controls in this frame are children of the frame and not of the page. The binding still
  // finds them, because it searches the window's children at all depths.
  QGroupBox* range = make_frame(page, "frameDETECT_RANGE", QString());
  auto* grid = new QGridLayout(range);
  grid->addWidget(make_plain_label(range, "labLOOKUP1", QStringLiteral("Enter the IP Address to check:")), 0, 0, 1, 3);
  grid->addWidget(make_edit(range, "txtLOOKUP1"), 1, 0);
  grid->addWidget(default_button(range, "cmdLOOKUP1_DEFAULT"), 1, 1);
  grid->addWidget(make_warning(range, "labIP1_WRONG", QStringLiteral("Wrong address")), 1, 2);
  grid->addWidget(caption_wide(
                      make_check(range, "chkLOOKUP2", QStringLiteral("Check all IP Addresses up to the following:"),
                                 QStringLiteral("Enables scanning of the pool of the addresses in your network."))),
                  2, 0, 1, 3);
  grid->addWidget(make_edit(range, "txtLOOKUP2"), 3, 0);
  grid->addWidget(
      default_button(range, "cmdLOOKUP2_DEFAULT", QStringLiteral("Restore the default upper bound for check.")), 3, 1);
  grid->addWidget(make_warning(range, "labIP2_WRONG", QStringLiteral("Wrong address")), 3, 2);
  // Each fault of the upper address has its own label with a fixed text, so a message can be shown
  // or hidden without composing or translating it at run time.
  grid->addWidget(make_warning(range, "labIP2_WRONG2", QStringLiteral("Must be higher than the start address")), 4, 0,
                  1, 3);
  grid->addWidget(make_warning(range, "labIP2_WRONG3",
                               QStringLiteral("Must be in the same subnet as the start address is")),
                  5, 0, 1, 3);
  grid->addWidget(make_warning(range, "labIP2_WRONG4",
                               QStringLiteral("Allowed last number of IP address is 1 to 254 ")),
                  6, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  // Moves the frame 28 pixels in, below the text of the first option, to show that the range
  // belongs to automatic detection and not to the manual method after it.
  auto* indent = new QHBoxLayout;
  indent->addSpacing(28);
  indent->addWidget(range, 1);
  body->addLayout(indent);
  body->addWidget(caption_wide(
      make_option(page, "selADD", QStringLiteral("Manual adding and configuring of a Machine (static IP address)"),
                  QStringLiteral("Use manual step-by-step selection and configuring of a Machine."), 1)));
  add_step_buttons(page, body, "cmdBACK_ADD", "cmdNEXT_ADD");
}

// ---- Step 3: the type ----

void frmMACHINE_WIZARD::build_type_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kType, "frameSELMACH", QString(), body);
  headings(page, body, WizardStep::kType, QStringLiteral("Welcome to Machine Add & Setup Wizard"),
           QStringLiteral("Select your Machine model:"));
  auto* columns = new QHBoxLayout;
  // The list and the preview column have equal stretch, so each gets about half of the width the
  // fixed preview leaves free to share.
  columns->addWidget(make_list(page, "lstTYPES"), 1);
  auto* right = new QVBoxLayout;
  QLabel* preview = make_picture(page, "pictPREVIEWT");
  // show_pictures() scales the file to the size of this label, so a fixed size makes the result
  // independent of the layout: an 800 x 400 picture becomes 320 x 160.
  preview->setFixedSize(320, 200);
  preview->setFrameShape(QFrame::StyledPanel);
  right->addWidget(preview);
  // The description takes the spare height but is aligned to the top, so a short text starts right
  // below the preview instead of floating in the middle.
  right->addWidget(make_plain_label(page, "labDESCR"), 1, Qt::AlignTop);
  columns->addLayout(right, 1);
  body->addLayout(columns, 1);
  add_step_buttons(page, body, "cmdBACK1", "cmdNEXT1");
}

// ---- Step 5: the installation method ----
//
// Option buttons and check boxes of the pages keep the width of their
// caption (caption_wide), so that the whole control takes a click: one
// stretched across the page would ignore a click on its blank right part.

void frmMACHINE_WIZARD::build_manual_method_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kMethod, "frameMANUAL_METHOD", QString(), body);
  headings(page, body, WizardStep::kMethod, QStringLiteral("Machine Add & Configure"),
           QStringLiteral("Select the installation method for your device"));
  // selSTEP0(0) starts from scratch and selSTEP0(1) takes a known address; on_option hands exactly
  // these indices to the logic.
  body->addWidget(caption_wide(
      make_option(page, "selSTEP0", QStringLiteral("I want to configure the device from the scratch"), QString(), 0)));
  body->addWidget(caption_wide(
      make_option(page, "selSTEP0", QStringLiteral("I already know the address of the device"), QString(), 1)));
  auto* grid = new QGridLayout;
  // The left margin sets the address entry below the second option, the one it belongs to.
  grid->setContentsMargins(28, 0, 0, 0);
  // The last argument is an array index, so this label's key is labIP(37); a lookup of plain labIP
  // would not find it.
  grid->addWidget(make_plain_label(page, "labIP", QStringLiteral("Enter the correct device IP address:"), 37), 0, 0, 1,
                  3);
  grid->addWidget(make_edit(page, "txtSTEP0_IP"), 1, 0);
  grid->addWidget(default_button(page, "cmdSTEP0_DEFAULT"), 1, 1);
  grid->addWidget(make_warning(page, "labSTEP0_WRONG", QStringLiteral("Wrong address")), 1, 2);
  grid->setColumnStretch(2, 1);
  body->addLayout(grid);
  add_step_buttons(page, body, "cmdBACK0", "cmdNEXT0");
}

// ---- Step 6: the factory state ----

void frmMACHINE_WIZARD::build_default_address_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kDefaultAddress, "frameDEFAULTIP", QString(), body);
  headings(page, body, WizardStep::kDefaultAddress, QStringLiteral("Machine connection & default IP"),
           QStringLiteral("Please set the default IP address at your machine:"));
  body->addWidget(make_plain_label(
      page, "labRESET",
      QStringLiteral("To reset this, power on the machine, then press RESET (or TEST) for 5 seconds")));
  auto* address = new QHBoxLayout;
  address->addWidget(make_caption(page, "labDEFAULT_IP_CAP", QStringLiteral("Default IP address:")));
  // The address is taken from the settings once, while the page is built. Seeding then copies it
  // into the form, so a later change of the settings does not reach the label by itself.
  address->addWidget(value(page, "labDEFAULT_IP", default_device_address(owner_.state().settings)));
  address->addStretch(1);
  body->addLayout(address);
  body->addSpacing(12);
  body->addWidget(caption_wide(make_check(page, "chkWANTCHANGEIP", QStringLiteral("I want to change the IP address"))));
  add_step_buttons(page, body, "cmdBACK2", "cmdNEXT2");
}

// ---- Step 4: the DIP switches ----

void frmMACHINE_WIZARD::build_dip_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kDipAddress, "frameSETIP", QString(), body);
  headings(page, body, WizardStep::kDipAddress, QStringLiteral("Machine connection & default IP"),
           QStringLiteral("Please set the lower number of IP address (1 to 254) at DIP switches:"));
  auto* entry = new QHBoxLayout;
  // The box, the scroll bar and the eight switches below are views of one number. Their handlers
  // work on the form, and refresh() brings all of them into line with signals blocked, so one view
  // does not set off another.
  QLineEdit* dip = make_edit(page, "txtSETIP_DIP");
  dip->setMaximumWidth(70);
  entry->addWidget(dip);
  auto* scroll = new QScrollBar(Qt::Horizontal, page);
  scroll->setObjectName(QStringLiteral("scrSETIP_DIP"));
  // The range has to be set before seeding. A new scroll bar runs from 0 to 99 and stands at 0;
  // this call lifts it to 1, which is what the form then receives, and lets it later show values
  // above 99.
  scroll->setRange(1, 254);
  scroll->setMinimumWidth(260);
  entry->addWidget(scroll);
  entry->addWidget(make_button(page, "cmdSETIPDEFAULT", QStringLiteral("Default"), kRestoreDefault));
  entry->addWidget(make_warning(page, "labERR_IP_LOW", QStringLiteral("Wrong number. Must be 1 to 254")));
  entry->addStretch(1);
  body->addLayout(entry);

  auto* switches = new QGridLayout;
  switches->setHorizontalSpacing(10);
  // The index runs from 0 while the printed number runs from 1, so the switch marked 1 is
  // imdDIP(0) and the one marked 8 is imdDIP(7). show_pictures() counts over the same eight.
  for (int i = 0; i < 8; ++i) {
    // This label has no object name, so the binding passes over it and the number stays as printed
    // here.
    auto* number = new QLabel(QString::number(i + 1), page);
    number->setAlignment(Qt::AlignCenter);
    switches->addWidget(number, 0, i);
    QLabel* sw = make_picture(page, "imdDIP", i);
    // A first picture, with the knob up, gives the label its size for the layout; the refresh at
    // the end of the constructor redraws it from the form.
    sw->setPixmap(dip_switch_picture(false));
    switches->addWidget(sw, 1, i);
    QLabel* bit = make_plain_label(page, "labDIP", QStringLiteral("0"), i);
    bit->setAlignment(Qt::AlignCenter);
    switches->addWidget(bit, 2, i);
  }
  // Column 8 lies behind the last switch and is empty. It takes the spare width, which keeps the
  // switches side by side like the real block.
  switches->setColumnStretch(8, 1);
  body->addLayout(switches);
  body->addWidget(make_plain_label(page, "labDHCP_HINT", kDhcpHint));
  body->addSpacing(8);
  body->addWidget(caption_wide(
      make_check(page, "chkWANTCHANGEIPHIGH", QStringLiteral("I want to change other part of IP address"))));
  add_step_buttons(page, body, "cmdBACK3", "cmdNEXT3");
}

// ---- Steps 7 and 8: the high part of the address ----

void frmMACHINE_WIZARD::build_high_part_pages() {
  QVBoxLayout* body = nullptr;
  // This method builds two pages with one `body` pointer, so everything for the first page has to
  // be added before the second add_page() call redirects it.
  QGroupBox* prepare = add_page(WizardStep::kHighPrepare, "frameSETIPHIGH1", QString(), body);
  headings(prepare, body, WizardStep::kHighPrepare, QStringLiteral("Machine IP address"),
           QStringLiteral("Please prepare to set up the high part of IP address"));
  body->addWidget(make_plain_label(prepare, "labPREPARE",
                                   QStringLiteral("In your network card TCP/IP properties, set the following:")));
  auto* grid = new QGridLayout;
  // No text is given for the address, so the label starts empty; the mask in the next row is fixed
  // and complete from the start.
  row(grid, 0, make_caption(prepare, "labIP_PCSET_CAP", QStringLiteral("Use the following IP address")),
      value(prepare, "labIP_PCSET"));
  row(grid, 1, make_caption(prepare, "labMASK_PCSET_CAP", QStringLiteral("Network mask")),
      value(prepare, "labMASK_PCSET", kMask));
  row(grid, 2, make_caption(prepare, "labIPLOWSET_CAP", QStringLiteral("Lower number set at the DIP switches:")),
      value(prepare, "labIPLOWSET"));
  grid->setColumnStretch(2, 1);
  body->addLayout(grid);
  add_step_buttons(prepare, body, "cmdBACK4", "cmdNEXT4");

  // From here on `body` is the layout of the second page, and the new widgets take `high` as their
  // parent instead of `prepare`.
  QGroupBox* high = add_page(WizardStep::kHighPart, "frameSETIPHIGH2", QString(), body);
  headings(high, body, WizardStep::kHighPart, QStringLiteral("Set up the high part of IP address"), QString());
  auto* entry = new QHBoxLayout;
  // The box, the dot and the label read together as one address: with 10.0.0 typed and 57 as the
  // lower number, the row shows 10.0.0 . 57. The lower number is a label because it is set on the
  // DIP switch page.
  entry->addWidget(make_edit(high, "txtSETIPHIGH"));
  entry->addWidget(value(high, "labDOT", QStringLiteral(".")));
  entry->addWidget(value(high, "labIPLOWSET2"));
  entry->addWidget(default_button(high, "cmdDEFAULTIPHIGH"));
  entry->addStretch(1);
  body->addLayout(entry);
  body->addWidget(make_warning(high, "labERR_IP_HIGH",
                               QStringLiteral("Wrong entry. Please enter three numbers in the form xxx.yyy.zzz (xxx is "
                                              "1 to 255, yyy and zzz are 0 to 255)")));
  auto* moves = new QGridLayout;
  // txtFROMIP and txtRESULTIP are labels in spite of their prefix, so a lookup with get<QLineEdit>
  // would return null for them.
  row(moves, 0, make_caption(high, "labFROMIP_CAP", QStringLiteral("Machine will move from address:")),
      value(high, "txtFROMIP"));
  row(moves, 1, make_caption(high, "labRESULTIP_CAP", QStringLiteral("To the resulting address:")),
      value(high, "txtRESULTIP"));
  moves->setColumnStretch(2, 1);
  body->addLayout(moves);
  body->addWidget(make_warning(
      high, "labSETUPBAD",
      QStringLiteral(
          "The Machine didn't reply. Please repeat the previous steps to restore it to the default IP address.")));
  add_step_buttons(high, body, "cmdBACK5", "cmdNEXT5");
}

// ---- Step 9: the test ----

void frmMACHINE_WIZARD::build_test_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kTest, "frameTEST", QString(), body);
  headings(page, body, WizardStep::kTest, QStringLiteral("Try the connection"), QString());
  auto* grid = new QGridLayout;
  row(grid, 0, make_caption(page, "labTYPESELECTED_CAP", QStringLiteral("Selected machine type: ")),
      value(page, "txtTYPESELECTED"));
  // The address and its "(default)" note share one grid cell through this inner row, so the note
  // stands right behind the address and not in a column of its own.
  auto* address = new QHBoxLayout;
  address->addWidget(value(page, "txtIPSELECTED"));
  address->addWidget(make_plain_label(page, "labDEFAULT", QStringLiteral("(default)")));
  address->addStretch(1);
  grid->addWidget(make_caption(page, "labIPSELECTED_CAP", QStringLiteral("Selected IP address: ")), 1, 0);
  grid->addLayout(address, 1, 1);
  grid->setColumnStretch(1, 1);
  body->addLayout(grid);

  auto* test = new QHBoxLayout;
  // The ampersand makes D the button's shortcut letter and is not drawn. It is part of the text
  // that the form is seeded with.
  QPushButton* doTest = make_button(page, "cmdTEST", QStringLiteral("&Do test!"));
  doTest->setMinimumWidth(120);
  test->addWidget(doTest);
  test->addWidget(value(page, "txtIPTESTED", QStringLiteral("-")));
  // The good and the bad mark stand next to each other and both start hidden. A hidden widget
  // takes no room in a layout, so whichever is shown appears at the same place.
  test->addWidget(mark(page, "imageSHOW_CONN_OK", true));
  test->addWidget(mark(page, "imageSHOW_CONN_BAD", false));
  test->addStretch(1);
  test->addWidget(make_button(page, "cmdCONFIGURE", QStringLiteral("Configure...")));
  body->addLayout(test);

  // The two read-outs have equal stretch and the marks stand between them, so the result of
  // comparing left with right appears in the middle.
  auto* model = new QHBoxLayout;
  model->addWidget(make_display(page, "txtREAD0"), 1);
  model->addWidget(mark(page, "imageSHOW_OK", true));
  model->addWidget(mark(page, "imageSHOW_BAD", false));
  model->addWidget(make_display(page, "txtREAD1"), 1);
  body->addLayout(model);
  QWidget* identity = make_readout(page, "txtREAD2");
  // The height limit leaves the spare height to the mode and settings read-outs, whose grid is
  // added with a stretch below.
  identity->setMaximumHeight(110);
  body->addWidget(identity);
  body->addWidget(make_line(page, "lineTEST"));
  auto* video = new QGridLayout;
  video->addWidget(make_plain_label(page, "labMODE", QStringLiteral("Mode:")), 0, 0);
  video->addWidget(make_plain_label(page, "labSETTINGS", QStringLiteral("Settings:")), 0, 1);
  // The numbers run against the columns: txtREAD4 stands on the left under "Mode:" and txtREAD3 on
  // the right under "Settings:".
  video->addWidget(make_readout(page, "txtREAD4"), 1, 0);
  video->addWidget(make_readout(page, "txtREAD3"), 1, 1);
  body->addLayout(video, 1);

  // The values belong to this frame, so hiding the frame hides them as well, while their own
  // hidden flags, which the form reads, stay unchanged.
  QGroupBox* pc = make_frame(page, "frameTEST_STEP2", QStringLiteral("Your computer's network card"));
  auto* pcGrid = new QGridLayout(pc);
  row(pcGrid, 0, make_caption(pc, "labPC_ADR2_CAP", QStringLiteral("Use the following IP address")),
      value(pc, "txtPC_ADR2"));
  row(pcGrid, 1, make_caption(pc, "labPC_MASK2_CAP", QStringLiteral("Network mask")), value(pc, "txtPC_MASK2", kMask));
  pcGrid->setColumnStretch(2, 1);
  body->addWidget(pc);
  add_step_buttons(page, body, "cmdBACK6", "cmdNEXT6");
}

// ---- Step 10: naming and adding ----

void frmMACHINE_WIZARD::build_finish_page() {
  QVBoxLayout* body = nullptr;
  QGroupBox* page = add_page(WizardStep::kFinish, "frameFINISH", QString(), body);
  headings(page, body, WizardStep::kFinish, QStringLiteral("Machine Ready"),
           QStringLiteral("Finished Machine setup. Now adding the machine to the list."));
  auto* grid = new QGridLayout;
  QLineEdit* name = make_edit(page, "txtLOGICALNAME", QStringLiteral("Up to 7 characters: A-Z, 0-9 and _"));
  name->setMaximumWidth(140);
  // The length limit also cuts pasted text, whereas the event filter installed next looks at
  // single key presses.
  name->setMaxLength(kLogicalNameMax);
  // The window itself is the filter and tells the boxes apart by object name, so renaming this box
  // or the comment box would silently end its key check.
  name->installEventFilter(this);
  row(grid, 0, make_caption(page, "labLOGICALNAME_CAP", QStringLiteral("Logical name:")), name,
      make_button(page, "cmdSETRECOMMENDED", QStringLiteral("Set recommended name")));
  QLineEdit* comment = make_edit(page, "txtCOMMENT", QStringLiteral("Up to 30 characters"));
  comment->setMaxLength(kCommentMax);
  comment->installEventFilter(this);
  grid->addWidget(make_caption(page, "labCOMMENT_CAP", QStringLiteral("Comment:")), 1, 0);
  // The comment spans columns 1 and 2, as wide as the name box and its button together, which
  // leaves room for the longer text.
  grid->addWidget(comment, 1, 1, 1, 2);
  row(grid, 2, make_caption(page, "labRESULTTYPE_CAP", QStringLiteral("Machine model:")), value(page, "labRESULTTYPE"));
  row(grid, 3, make_caption(page, "labLOGICALNAMERESULT_CAP", QStringLiteral("Machines to add:")),
      value(page, "txtLOGICALNAMERESULT"));
  // Column 2 holds the button for the recommended name on this page, so the stretch goes to column
  // 3 instead.
  grid->setColumnStretch(3, 1);
  body->addLayout(grid);
  add_step_buttons(page, body, "cmdBACK7", "cmdNEXT7", QStringLiteral("FINISH. ADD MACHINE >"));
}

// ---- Steps 20 and 21: the scan ----

void frmMACHINE_WIZARD::build_scan_pages() {
  QVBoxLayout* body = nullptr;
  // As with the high part pages, `body` serves two pages in turn, and the second add_page() below
  // redirects it.
  QGroupBox* prepare = add_page(WizardStep::kScanPrepare, "frameSCAN_PREPARE", QString(), body);
  headings(prepare, body, WizardStep::kScanPrepare, QStringLiteral("Adding Machine: automatic"),
           QStringLiteral("Please prepare for scanning"));
  body->addWidget(
      make_plain_label(prepare, "labSCAN_LAN", QStringLiteral("Connect your Machine(s) and your computer to LAN")));
  body->addWidget(make_plain_label(prepare, "labSCAN_CARD",
                                   QStringLiteral("In your network card TCP/IP properties, set the following:")));
  auto* grid = new QGridLayout;
  grid->setContentsMargins(28, 0, 0, 0);
  row(grid, 0, make_caption(prepare, "labADD_AUTO_PC_IP_CAP", QStringLiteral("Use the following IP address")),
      value(prepare, "txtADD_AUTO_PC_IP"));
  row(grid, 1, make_caption(prepare, "labPC_MASK_CAP", QStringLiteral("Network mask")),
      value(prepare, "txtPC_MASK", kMask));
  grid->setColumnStretch(2, 1);
  body->addLayout(grid);
  body->addWidget(make_plain_label(prepare, "labSCAN_DHCP", kDhcpHint));
  body->addSpacing(8);
  // These two options have names of their own instead of indices, so each has its own field in the
  // form and is wired by name.
  body->addWidget(caption_wide(
      make_option(prepare, "selLAN_FAST", QStringLiteral("I have fast LAN connections"),
                  QStringLiteral("Scanning will be quick, but for some slow networks some of the devices may be  "
                                 "missed."))));
  body->addWidget(caption_wide(
      make_option(prepare, "selLAN_SLOW", QStringLiteral("I have slow LAN connections (including Wi-Fi)"),
                  QStringLiteral("Scanning will be slow, but the devices will be found at any type of network, for "
                                 "sure."))));
  add_step_buttons(prepare, body, "cmdBACK20", "cmdNEXT20");

  QGroupBox* scan = add_page(WizardStep::kScan, "frameSCAN", QString(), body);
  headings(scan, body, WizardStep::kScan, QStringLiteral("Adding Machine: automatic"), QString());
  auto* status = new QHBoxLayout;
  // The stretch lets the status text take the row and keeps the stop button at the right edge
  // whatever the length of the text.
  status->addWidget(value(scan, "txtAUTO", QStringLiteral("Scanning...")), 1);
  status->addWidget(
      make_button(scan, "cmdSTOP_SCAN", QStringLiteral("Stop scanning"), QStringLiteral("No need to scan further.")));
  body->addLayout(status);
  // Object names are the lookup keys, so this spelling has to be matched exactly wherever the
  // control is looked up.
  body->addWidget(make_plain_label(scan, "txtCHEKING_IP"));
  body->addWidget(make_plain_label(scan, "labFOUND", QStringLiteral("Found the following Machines:")));
  // The final `true` is passed for this list alone; its lines are the ones the operator ticks. The
  // stretch gives the list the height left over on the page.
  body->addWidget(
      make_list(scan, "lstFOUND", QStringLiteral("These Machines were found. Please check the needed ones."), true), 1);
  add_step_buttons(scan, body, "cmdBACK21", "cmdADD_FOUND", QStringLiteral("ADD THE CHECKED MACHINES >"));
}

// ---- Wiring ----

void frmMACHINE_WIZARD::wire_machines_pages() {
  // The handlers capture this plain pointer. It stays valid because the window owns the wizard and
  // does not replace it after construction.
  MachineWizard* w = wizard_.get();
  on_list("lstMACHINES", &WizardForm::lstMACHINES, [w](int line) { w->machines().lstMACHINES_Click(line); });
  // Without a handler on_list stores the selected line in the form and does no more; an action
  // waits for one of the buttons.
  on_list("lstOUT_NAMES", &WizardForm::lstOUT_NAMES);
  keep_text("txtSYNC_GROUP", &WizardForm::txtSYNC_GROUP);
  click("cmdSYNC_GROUP", [w] { w->machines().cmdSYNC_GROUP_Click(); });
  click("cmdCHANGE_OUT_NAME0", [w] { w->machines().cmdCHANGE_OUT_NAME0_Click(); });
  click("cmdMACHINE_DEL", [w] { w->machines().cmdMACHINE_DEL_Click(); });
  click("cmdTEST_CONNECTION0", [w] { w->machines().cmdTEST_CONNECTION0_Click(); });
  // Buttons that just move between pages mostly call the wizard itself, while those with work to
  // do on a page call the object of that page.
  click("cmdADD_NEW_MACHINE", [w] { w->cmdADD_NEW_MACHINE_Click(); });

  // The count has to match the options built on the page. With a smaller count the last one would
  // be left unwired; an index without a control is skipped.
  on_option("selADD", 2, [w](int index) { w->range().selADD_Click(index); });
  // on_text does not store the text in the form as keep_text does. The handler receives what was
  // typed and has to take it from there.
  on_text("txtLOOKUP1", [w](const QString& t) { w->range().txtLOOKUP1_Change(t); });
  on_text("txtLOOKUP2", [w](const QString& t) { w->range().txtLOOKUP2_Change(t); });
  click("cmdLOOKUP1_DEFAULT", [w] { w->range().cmdLOOKUP1_DEFAULT_Click(); });
  click("cmdLOOKUP2_DEFAULT", [w] { w->range().cmdLOOKUP2_DEFAULT_Click(); });
  // Connected directly because click() drops the new state and this handler needs it. It still
  // goes through run(), so while the logic is busy the tick is put back.
  if (auto* b = binding_->get<QAbstractButton>(QStringLiteral("chkLOOKUP2"))) {
    connect(b, &QAbstractButton::clicked, this,
            [this, w](bool on) { run([w, on] { w->range().chkLOOKUP2_Click(on); }); });
  }
  click("cmdBACK_ADD", [w] { w->cmdBACK_ADD_Click(); });
  click("cmdNEXT_ADD", [w] { w->range().cmdNEXT_ADD_Click(); });
}

void frmMACHINE_WIZARD::wire_manual_pages() {
  MachineWizard* w = wizard_.get();
  on_list("lstTYPES", &WizardForm::lstTYPES, [w](int line) { w->manual().lstTYPES_Click(line); });
  click("cmdBACK1", [w] { w->cmdBACK1_Click(); });
  click("cmdNEXT1", [w] { w->manual().cmdNEXT1_Click(); });
  on_option("selSTEP0", 2, [w](int index) { w->manual().selSTEP0_Click(index); });
  on_text("txtSTEP0_IP", [w](const QString& t) { w->manual().txtSTEP0_IP_Change(t); });
  click("cmdSTEP0_DEFAULT", [w] { w->manual().cmdSTEP0_DEFAULT_Click(); });
  click("cmdBACK0", [w] { w->cmdBACK0_Click(); });
  click("cmdNEXT0", [w] { w->manual().cmdNEXT0_Click(); });
  // The tick goes straight into the form when it changes, so it is already there when the handler
  // of the NEXT button runs.
  keep_checked("chkWANTCHANGEIP", &WizardForm::chkWANTCHANGEIP);
  click("cmdBACK2", [w] { w->cmdBACK2_Click(); });
  click("cmdNEXT2", [w] { w->manual().cmdNEXT2_Click(); });
  // valueChanged also fires when a program sets the value. show_control blocks the bar's signals
  // while it does so, which leaves the operator's moves to reach the handler.
  if (auto* s = binding_->get<QScrollBar>(QStringLiteral("scrSETIP_DIP"))) {
    connect(s, &QScrollBar::valueChanged, this,
            [this, w](int v) { run([w, v] { w->manual().scrSETIP_DIP_Change(v); }); });
  }
  // Typing a number and moving the bar are separate ways in with separate handlers; neither
  // control writes to the other here.
  on_text("txtSETIP_DIP", [w](const QString& t) { w->manual().txtSETIP_DIP_Change(t); });
  click("cmdSETIPDEFAULT", [w] { w->manual().cmdSETIPDEFAULT_Click(); });
  keep_checked("chkWANTCHANGEIPHIGH", &WizardForm::chkWANTCHANGEIPHIGH);
  click("cmdBACK3", [w] { w->cmdBACK3_Click(); });
  click("cmdNEXT3", [w] { w->manual().cmdNEXT3_Click(); });
  click("cmdBACK4", [w] { w->cmdBACK4_Click(); });
  // The one NEXT button of the manual pages that goes to the wizard itself; the others call
  // manual(), as their pages have an entry or a choice to deal with.
  click("cmdNEXT4", [w] { w->cmdNEXT4_Click(); });
  on_text("txtSETIPHIGH", [w](const QString& t) { w->manual().txtSETIPHIGH_Change(t); });
  click("cmdDEFAULTIPHIGH", [w] { w->manual().cmdDEFAULTIPHIGH_Click(); });
  click("cmdBACK5", [w] { w->cmdBACK5_Click(); });
  click("cmdNEXT5", [w] { w->manual().cmdNEXT5_Click(); });
}

void frmMACHINE_WIZARD::wire_test_pages() {
  MachineWizard* w = wizard_.get();
  click("cmdTEST", [w] { w->test().cmdTEST_Click(); });
  click("cmdCONFIGURE", [w] { w->test().cmdCONFIGURE_Click(); });
  // Here and on the naming page, BACK goes to the object of the page and not to the wizard as on
  // the manual pages.
  click("cmdBACK6", [w] { w->test().cmdBACK6_Click(); });
  click("cmdNEXT6", [w] { w->test().cmdNEXT6_Click(); });
  // Typed characters have passed eventFilter() before this runs. A character it replaced arrives
  // here too, because the filter emits textEdited itself.
  on_text("txtLOGICALNAME", [w](const QString& t) { w->naming().txtLOGICALNAME_Change(t); });
  on_text("txtCOMMENT", [w](const QString& t) { w->naming().txtCOMMENT_Change(t); });
  click("cmdSETRECOMMENDED", [w] { w->naming().cmdSETRECOMMENDED_Click(); });
  click("cmdBACK7", [w] { w->naming().cmdBACK7_Click(); });
  click("cmdNEXT7", [w] { w->naming().cmdNEXT7_Click(); });
}

void frmMACHINE_WIZARD::wire_scan_pages() {
  MachineWizard* w = wizard_.get();
  // Choosing one option toggles both, so one field becomes true and the other false without
  // further code.
  keep_checked("selLAN_FAST", &WizardForm::selLAN_FAST);
  keep_checked("selLAN_SLOW", &WizardForm::selLAN_SLOW);
  click("cmdBACK20", [w] { w->cmdBACK20_Click(); });
  click("cmdNEXT20", [w] { w->cmdNEXT20_Click(); });
  // The last argument lets the click through while the scan keeps the logic busy. Without it run()
  // would turn away the stop request at the very time it is needed.
  click(
      "cmdSTOP_SCAN", [w] { w->scan().cmdSTOP_SCAN_Click(); }, true);
  if (auto* found = binding_->get<QListWidget>(QStringLiteral("lstFOUND"))) {
    // A tick set by the operator, also while the scan goes on.
    connect(found, &QListWidget::itemChanged, this, [this, w, found](QListWidgetItem* item) {
      // The row and the tick are read before run() and passed by value, because a refresh may
      // rebuild the list and delete the item. itemChanged also fires when the program sets text,
      // data or ticks, but show_list blocks it then.
      const int line = found->row(item);
      const bool ticked = item->checkState() == Qt::Checked;
      // `true` accepts a tick during the scan; otherwise run() would refresh and the tick would
      // jump back to the form's state.
      run([w, line, ticked] { w->scan().lstFOUND_Click(line, ticked); }, true);
    });
  }
  click("cmdBACK21", [w] { w->cmdBACK21_Click(); });
  click("cmdADD_FOUND", [w] { w->scan().add_found_devices(); });
}

}  // namespace devices
