// The fields part's overlay settings panel (frameITEMSET): eleven rows over
// the field editor's page, the scroll bar, the unsaved-changes picture, the
// description and the buttons that save, edit the playback programme, bind
// the overlay and show the template's information.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/frm_bind_overlay.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/templates/widgets/open_template_wizard.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_button;
using forms::make_frame;
using forms::make_label;
using forms::place;
using forms::ReentryGuard;
using forms::set_bold;
using forms::show_input_box;

namespace {

constexpr uint32_t kRowColourCurrent = 0xFFFFC0;  // RowColourCurrent
constexpr uint32_t kRowColourNormal = 0xC0C0C0;   // RowColourNormal
constexpr int kRowTop = 330;
constexpr int kRowStep = 660;

QString background_style(uint32_t rgb) {
  return QStringLiteral("background-color: #%1;").arg(rgb, 6, 16, QLatin1Char('0'));
}

// A style sheet set again re-polishes the widget even when its text is the
// same: so only when it changes.
void set_style_sheet(QWidget* w, const QString& sheet) {
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// The colours a style sheet's background sets: the face, the text area and
// the window colour the style draws the outline from.
constexpr QPalette::ColorRole kBoxColourRoles[] = {QPalette::Button, QPalette::Base, QPalette::Window};

// A row's box in the row's colour, given by its palette and only when it
// changes: a box coloured by a style sheet is drawn with a palette made
// afresh at each paint, and the style keeps a picture of the box for each
// palette it draws it with (in Qt's pixmap cache, until its 10 MiB are
// full), so the program grew with every paint of the panel.
void colour_box(QComboBox* box, uint32_t rgb) {
  const QColor colour = QColor::fromRgb(rgb);
  if (box->testAttribute(Qt::WA_SetPalette) && box->palette().color(QPalette::Button) == colour) return;
  QPalette p = box->palette();
  for (const QPalette::ColorRole role : kBoxColourRoles) p.setColor(role, colour);
  box->setPalette(p);
}

// Its drop-down keeps the program's own colours, so the highlighted entry
// reads as everywhere else (an editable box's list takes the box's palette).
void keep_program_colours(QComboBox* box) {
  const QPalette program = QApplication::palette();
  QPalette p = box->view()->palette();
  for (const QPalette::ColorRole role : kBoxColourRoles) p.setColor(role, program.color(role));
  box->view()->setPalette(p);
}

// The picture for unsaved changes: a pencil on an amber disc.
QPixmap unsaved_picture(int size) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0x9A, 0x5B, 0x00), 1));
  g.setBrush(QColor(0xFF, 0xB3, 0x00));
  g.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
  g.setPen(QPen(Qt::white, size / 7.0, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(size * 0.30, size * 0.70), QPointF(size * 0.68, size * 0.32));
  g.setPen(QPen(QColor(0x5D, 0x37, 0x00), size / 10.0, Qt::SolidLine, Qt::RoundCap));
  g.drawPoint(QPointF(size * 0.27, size * 0.73));
  return p;
}

FieldKey field_key(int key) {
  switch (key) {
    case Qt::Key_Up: return FieldKey::kUp;
    case Qt::Key_Down: return FieldKey::kDown;
    case Qt::Key_Return:
    case Qt::Key_Enter: return FieldKey::kEnter;
    default: return FieldKey::kOther;
  }
}

}  // namespace

// Focus and keys of the rows' boxes (their GotFocus, KeyDown and Validate).
class FieldsPart::FieldKeys : public QObject {
 public:
  explicit FieldKeys(FieldsPart& part) : QObject(&part), part_(part) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QVariant index = watched->property("index");
    if (!index.isValid()) return false;
    const int row = index.toInt();
    switch (event->type()) {
      case QEvent::FocusIn: part_.field_row_focused(row); break;
      case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            watched->property("text box").toBool()) {
          part_.field_row_left(row);
        }
        break;
      case QEvent::KeyPress:
        if (watched->property("text box").toBool() &&
            field_key(static_cast<QKeyEvent*>(event)->key()) != FieldKey::kOther) {
          part_.field_row_key(row, static_cast<QKeyEvent*>(event)->key());
          return true;
        }
        break;
      default: break;
    }
    return false;
  }

 private:
  FieldsPart& part_;
};

void FieldsPart::build_itemset_frame() {
  frameITEMSET =
      make_frame(window_.frameSELECT, "frameITEMSET", QStringLiteral("Overlay settings"), 4620, 0, 6780, 10560);
  auto* keys = new FieldKeys(*this);
  const auto watch = [keys](QWidget* box, int row, bool textBox) {
    for (QObject* o : {static_cast<QObject*>(box), static_cast<QObject*>(static_cast<QComboBox*>(box)->lineEdit())}) {
      if (o == nullptr) continue;
      o->setProperty("index", row);
      o->setProperty("text box", textBox);
      o->installEventFilter(keys);
    }
  };
  for (int r = 0; r < kItemRows; ++r) {
    const int top = kRowTop + r * kRowStep;
    labITEM[r] = make_label(frameITEMSET, "labITEM", QString(), 180, top, 5940, 270);
    set_bold(labITEM[r]);
    labSELLIST[r] = make_label(frameITEMSET, "labSELLIST", QStringLiteral("Select:"), 180, top + 300, 780, 300);
    lstITEM[r] = new QComboBox(frameITEMSET);
    lstITEM[r]->setObjectName(QStringLiteral("lstITEM"));
    place(lstITEM[r], 960, top + 270, 5160, 345);
    cmbITEM[r] = new QComboBox(frameITEMSET);
    cmbITEM[r]->setObjectName(QStringLiteral("cmbITEM"));
    cmbITEM[r]->setEditable(true);
    cmbITEM[r]->setInsertPolicy(QComboBox::NoInsert);
    cmbITEM[r]->setCompleter(nullptr);
    place(cmbITEM[r], 960, top + 270, 5160, 345);
    keep_program_colours(lstITEM[r]);
    keep_program_colours(cmbITEM[r]);
    for (QWidget* c : {static_cast<QWidget*>(labITEM[r]), static_cast<QWidget*>(labSELLIST[r]),
                       static_cast<QWidget*>(lstITEM[r]), static_cast<QWidget*>(cmbITEM[r])}) {
      c->setProperty("index", r);
      c->hide();
    }
    watch(lstITEM[r], r, false);
    watch(cmbITEM[r], r, true);
    connect(lstITEM[r], QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, r](int position) {
      if (fillingControls_ || !lstITEM[r]->isVisible()) return;
      const ReentryGuard own(ownFieldEdit_);
      editor_->list_click(r, position);
      show_settings_changed();
    });
  }
  scrollITEMSET = new QScrollBar(Qt::Vertical, frameITEMSET);
  scrollITEMSET->setObjectName(QStringLiteral("scrollITEMSET"));
  place(scrollITEMSET, 6300, kRowTop, 300, kItemRows * kRowStep - 60);
  scrollITEMSET->setPageStep(kItemRows);
  scrollITEMSET->hide();
  connect(scrollITEMSET, &QScrollBar::valueChanged, this, [this](int value) {
    if (fillingControls_) return;
    const ReentryGuard own(ownFieldEdit_);
    commit_row_text();
    editor_->scroll_to(value);
    build_field_panel();
  });
  labNOITEMSETTINGS = make_label(frameITEMSET, "labNOITEMSETTINGS",
                                 QStringLiteral("No settings available for this Overlay."), 180, 420, 6000, 300);
  labNOITEMSETTINGS->hide();

  const int bottom = kRowTop + kItemRows * kRowStep + 120;
  imgUPDATE_SETTINGS = make_label(frameITEMSET, "imgUPDATE_SETTINGS", QString(), 180, bottom + 45, 360, 360);
  imgUPDATE_SETTINGS->setPixmap(unsaved_picture(22));
  imgUPDATE_SETTINGS->setToolTip(QStringLiteral("Something changed. Click to save."));
  imgUPDATE_SETTINGS->hide();
  cmdSAVEITEMS =
      make_button(frameITEMSET, "cmdSAVEITEMS", QStringLiteral("&Save Overlay settings"), 660, bottom, 2940, 450);
  set_bold(cmdSAVEITEMS);
  cmdMOVEMENT =
      make_button(frameITEMSET, "cmdMOVEMENT", QStringLiteral("Movement && Trasparency"), 3720, bottom, 2880, 450);
  labCOMMENT_ITEM = make_label(frameITEMSET, "labCOMMENT_ITEM", QStringLiteral("My description for this Overlay:"), 180,
                               bottom + 660, 4500, 300);
  cmdEDIT_DESRC_ITEM =
      make_button(frameITEMSET, "cmdEDIT_DESRC_ITEM", QStringLiteral("Edit"), 4800, bottom + 600, 1800, 420);
  cmdBIND = make_button(frameITEMSET, "cmdBIND", QStringLiteral("Bind"), 4800, bottom + 1140, 1800, 420);
  cmdBIND->setToolTip(QStringLiteral("Bind this Overlay to outputs of ZEB devices"));
  for (QPushButton* b : {cmdSAVEITEMS, cmdMOVEMENT, cmdEDIT_DESRC_ITEM, cmdBIND}) b->setEnabled(false);

  connect(cmdSAVEITEMS, &QPushButton::clicked, this, [this] { cmdSAVEITEMS_Click(); });
  connect(cmdMOVEMENT, &QPushButton::clicked, this, [this] { cmdMOVEMENT_Click(); });
  connect(cmdEDIT_DESRC_ITEM, &QPushButton::clicked, this, [this] { cmdEDIT_DESRC_ITEM_Click(); });
  connect(cmdBIND, &QPushButton::clicked, this, [this] { cmdBIND_Click(); });
  // Shown when the workspace tree opens an overlay.
  frameITEMSET->hide();
}

void FieldsPart::open_field_panel(bool overlayOpen) {
  FieldEditor& editor = field_editor();
  if (overlayOpen) {
    editor.open_overlay();
  } else {
    editor.close_overlay();
  }
  build_field_panel();
  for (QPushButton* b : {cmdSAVEITEMS, cmdMOVEMENT, cmdEDIT_DESRC_ITEM, cmdBIND}) b->setEnabled(editor.overlay_open());
  show_settings_changed();
}

void FieldsPart::build_field_panel() {
  fillingControls_ = true;
  const FieldEditor& editor = field_editor();
  const FieldPanel panel = editor.build_field_panel();
  for (int r = 0; r < kItemRows; ++r) {
    const FieldRow& row = panel.rows[r];
    labITEM[r]->setVisible(row.visible);
    labSELLIST[r]->setVisible(row.visible);
    lstITEM[r]->setVisible(row.visible && row.list);
    cmbITEM[r]->setVisible(row.visible && !row.list);
    if (!row.visible) continue;
    labITEM[r]->setText(row.caption);
    const uint32_t colour = row.current ? kRowColourCurrent : kRowColourNormal;
    set_style_sheet(labITEM[r], background_style(colour));
    QComboBox* box = row.list ? lstITEM[r] : cmbITEM[r];
    colour_box(box, colour);
    box->clear();
    box->addItems(row.entries);
    box->setCurrentIndex(row.position);
    if (!row.list && row.position < 0) box->setEditText(QString());
  }
  scrollITEMSET->setVisible(panel.scrollVisible);
  if (panel.hasFields) {
    scrollITEMSET->setRange(1, panel.scrollMaximum);
    scrollITEMSET->setValue(panel.scrollValue);
  }
  labNOITEMSETTINGS->setVisible(!panel.hasFields);
  cmdSAVEITEMS->setEnabled(editor.overlay_open());
  fillingControls_ = false;
}

void FieldsPart::fields_changed() {
  if (!ownFieldEdit_ && field_editor().overlay_open()) refresh_field_panel();
  show_settings_changed();
}

// A text box the operator is typing in keeps the typed text: it goes into
// the field when the box is left, as it would have without the refresh.
void FieldsPart::refresh_field_panel() {
  int typingRow = -1;
  QString typed;
  for (int r = 0; r < kItemRows; ++r) {
    if (cmbITEM[r]->isVisible() && typing_in_row(r)) {
      typingRow = r;
      typed = cmbITEM[r]->currentText();
    }
  }
  build_field_panel();
  if (typingRow >= 0 && cmbITEM[typingRow]->isVisible()) {
    fillingControls_ = true;
    cmbITEM[typingRow]->setEditText(typed);
    cmbITEM[typingRow]->lineEdit()->setModified(true);
    fillingControls_ = false;
  }
}

// Typed into since the panel filled the box or its text was committed.
bool FieldsPart::typing_in_row(int row) const {
  const QLineEdit* edit = cmbITEM[row]->lineEdit();
  return edit != nullptr && edit->isModified();
}

// A pick from the drop-down puts the entry's text into the box, which
// clears its typed state.
TextSource FieldsPart::text_source(int row) const {
  return typing_in_row(row) ? TextSource::kTyped : TextSource::kList;
}

void FieldsPart::text_committed(int row) {
  if (QLineEdit* edit = cmbITEM[row]->lineEdit()) edit->setModified(false);
}

void FieldsPart::show_settings_changed() { imgUPDATE_SETTINGS->setVisible(field_editor().settings_changed()); }

void FieldsPart::field_row_focused(int row) {
  if (fillingControls_) return;
  FieldEditor& editor = field_editor();
  const int before = editor.CurrentField;
  editor.focus_row(row);
  if (editor.CurrentField != before) build_field_panel();
}

void FieldsPart::field_row_left(int row) {
  if (fillingControls_ || !cmbITEM[row]->isVisible()) return;
  const ReentryGuard own(ownFieldEdit_);
  field_editor().commit_text(row, cmbITEM[row]->currentText(), text_source(row));
  text_committed(row);
  show_settings_changed();
}

bool FieldsPart::field_row_key(int row, int key) {
  if (fillingControls_ || !cmbITEM[row]->isVisible()) return false;
  const ReentryGuard own(ownFieldEdit_);
  const int next = field_editor().key_down(row, field_key(key), cmbITEM[row]->currentText(), text_source(row));
  if (next >= 0 || field_key(key) == FieldKey::kEnter) text_committed(row);  // the text went into the field
  show_settings_changed();
  if (next < 0) return false;
  build_field_panel();
  focus_field_row(next);
  return true;
}

void FieldsPart::focus_field_row(int row) {
  if (row < 0 || row >= kItemRows) return;
  QComboBox* box = cmbITEM[row]->isVisible() ? cmbITEM[row] : lstITEM[row];
  fillingControls_ = true;  // the focus moves as the editor already knows
  box->setFocus(Qt::OtherFocusReason);
  fillingControls_ = false;
}

void FieldsPart::commit_row_text() {
  const ReentryGuard own(ownFieldEdit_);
  for (int r = 0; r < kItemRows; ++r) {
    QComboBox* box = cmbITEM[r];
    if (box->isVisible() && (box->hasFocus() || (box->lineEdit() && box->lineEdit()->hasFocus()))) {
      field_editor().commit_text(r, box->currentText(), text_source(r));
      text_committed(r);
    }
  }
}

// What the panel's buttons open: the window's dialogs, the part's programme
// editor, and through the part's signals what the parts made after it show.
class FieldsPart::PartFieldServices : public FieldEditorServices {
 public:
  explicit PartFieldServices(FieldsPart& part) : part_(part) {}

  QString ask_text(const QString& title, const QString& prompt, const QString& text, int maxLength) override {
    return show_input_box(&part_.window_, part_.owner_.state(), {title, prompt, text, maxLength}).value_or(QString());
  }
  void programme_editor() override { part_.show_programme_editor(); }
  void bind_dialog() override { bind_current_overlay(&part_.window_, part_.owner_, part_.window_.main_state()); }
  bool template_info() override {
    return templates::open_template_info(&part_.window_, part_.owner_) == templates::kTemplateInfoEdit;
  }
  void edit_template() override { emit part_.edit_template_wanted(); }
  void show_overlay_properties() override { emit part_.overlay_panel_wanted(); }
  void show_load_results() override { emit part_.load_results_wanted(); }

 private:
  FieldsPart& part_;
};

// False only when a file could not be written: with no overlay open in the
// field editor there is nothing to save, and a render or load goes on.
bool FieldsPart::save_items() {
  commit_row_text();
  const bool saved = field_editor().save();
  show_settings_changed();
  return saved || field_editor().last_save().ok();
}

void FieldsPart::cmdSAVEITEMS_Click() {
  if (!save_items()) workspace::report_unwritten_files(owner_, field_editor().last_save().unwritten);
}

void FieldsPart::cmdMOVEMENT_Click() {
  const ReentryGuard guard(fieldButtonBusy_);
  if (!guard) return;
  commit_row_text();
  PartFieldServices services(*this);
  edit_movement(owner_, render_, field_editor(), services);
  show_settings_changed();
}

void FieldsPart::cmdEDIT_DESRC_ITEM_Click() {
  const ReentryGuard guard(fieldButtonBusy_);
  if (!guard) return;
  PartFieldServices services(*this);
  if (edit_description(owner_, field_editor(), services)) emit overlay_panel_wanted();
  show_settings_changed();
}

void FieldsPart::cmdBIND_Click() {
  const ReentryGuard guard(fieldButtonBusy_);
  if (!guard || !field_editor().overlay_open()) return;
  PartFieldServices services(*this);
  edit_binding(owner_, services);
}

void FieldsPart::cmdTEMPL_INFO_Click() {
  const ReentryGuard guard(fieldButtonBusy_);
  if (!guard || !field_editor().overlay_open()) return;
  PartFieldServices services(*this);
  show_template_info(services);
}

}  // namespace mainwindow
