// The tree part's overlay panel (framePROPERTIES): name, comment and
// template with its sample picture, and the bound machines. Filled from the
// workspace tables.

#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/overlay_panels.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::kTwipsPerPixel;
using forms::make_button;
using forms::make_frame;
using forms::make_label;
using forms::place;
using forms::set_bold;
using forms::set_fitted_text;

namespace {

QFrame* line(QWidget* parent, const char* name, QFrame::Shape shape, int left, int top, int width, int height) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setFrameShape(shape);
  f->setFrameShadow(QFrame::Sunken);
  place(f, left, top, width, height);
  return f;
}

// The bound machines' labels: two columns of four, then the "more" mark.
constexpr int kBoundTop = 3180;
// Height of one label row, in the same units as kBoundTop. The fourth row starts at 3180 + 3 * 255
// = 3945.
constexpr int kBoundRow = 255;

}  // namespace

// Creates the panel's widgets once and leaves them empty. show_overlay_properties fills them from
// the workspace and show_overlay_info empties them again, so nothing here reads the workspace
// state.
void TreePart::build_overlay_panel() {
  framePROPERTIES =
      make_frame(window_.frameSELECT, "framePROPERTIES", QStringLiteral("Overlay properties"), 11520, 0, 6000, 4320);
  // Shown when the tree opens an overlay.
  framePROPERTIES->hide();
  QWidget* p = framePROPERTIES;
  labMACHINEPROPERTIES =
      make_label(p, "labMACHINEPROPERTIES", QStringLiteral("Bound to ZEB devices:"), 180, 2880, 2700, 300);
  labMACHINEPROPERTIES->hide();
  txtITEM_NAME = make_label(p, "txtITEM_NAME", QString(), 180, 300, 3180, 330);
  set_bold(txtITEM_NAME, 11);
  txtCOMMENT_ITEM = make_label(p, "txtCOMMENT_ITEM", QString(), 180, 660, 3180, 780);
  txtCOMMENT_ITEM->setWordWrap(true);
  txtCOMMENT_ITEM->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labTEMPLATE = make_label(p, "labTEMPLATE", QStringLiteral("Template:"), 180, 1560, 960, 270);
  // The template's name wraps over two lines (a template of its own
  // overlay reads "Automatic Templates/" and the name).
  txtTEMPLATE = make_label(p, "txtTEMPLATE", QString(), 1140, 1560, 2220, 540);
  set_bold(txtTEMPLATE);
  txtTEMPLATE->setWordWrap(true);
  txtTEMPLATE->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Shares txtTEMPLATE's rectangle. If both labels held text, the two texts would be drawn over
  // each other.
  txtTEMPLATE_NOTFOUND = make_label(p, "txtTEMPLATE_NOTFOUND", QString(), 1140, 1560, 2220, 540);
  txtTEMPLATE_NOTFOUND->setWordWrap(true);
  txtTEMPLATE_NOTFOUND->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txtTEMPLATE_NOTFOUND->setStyleSheet(QStringLiteral("color: #C62828;"));
  cmdTEMPL_INFO = make_button(p, "cmdTEMPL_INFO", QStringLiteral("Info"), 180, 2160, 960, 390);
  cmdTEMPL_INFO->setToolTip(QStringLiteral("Information about the template of this overlay"));

  line_vert1 = line(p, "line_vert1", QFrame::VLine, 3450, 300, 30, 2400);
  pictPREVIEWT = make_label(p, "pictPREVIEWT", QString(), 3600, 300, 2220, 2250);
  pictPREVIEWT->setScaledContents(true);
  // Keeps the full area reserved for the picture. show_overlay_properties later shrinks the label
  // itself to fit a picture, so fitting against the label's current geometry would let one
  // picture's size limit the next.
  previewArea_ = pictPREVIEWT->geometry();
  Picture1 = make_label(p, "Picture1", QString(), 3600, 300, 300, 300);
  Picture1->hide();

  line_hor1 = line(p, "line_hor1", QFrame::HLine, 120, 2760, 5760, 30);
  // move() takes pixels, so the position 2880 is divided by kTwipsPerPixel first.
  labMACHINEPROPERTIES->move(labMACHINEPROPERTIES->x(), 2880 / kTwipsPerPixel);
  line_vert2 = line(p, "line_vert2", QFrame::VLine, 2910, kBoundTop, 30, 4 * kBoundRow);
  // Labels 0 to 3 fill the left column and 4 to 7 the right one; label 8 is the "more" mark at the
  // end of the last row. For i = 5 the column is 1, so left is 180 + 2880 = 3060 and top is 3180 +
  // 255 = 3435. For i = 8 they are 5340 and 3945.
  for (int i = 0; i < 9; ++i) {
    const int column = i / 4;
    const int left = i == 8 ? 5340 : 180 + column * 2880;
    const int top = kBoundTop + (i == 8 ? 3 : i % 4) * kBoundRow;
    auto* label = make_label(p, "txtBOUND", i == 8 ? QStringLiteral("....") : QString(), left, top, i == 8 ? 480 : 2640,
                             kBoundRow);
    // All nine labels have the same object name, so this property is what tells them apart.
    label->setProperty("index", i);
    label->hide();
    txtBOUND[i] = label;
  }
  labOK_TEXT = make_label(p, "labOK_TEXT", QStringLiteral("OK"), 180, 4020, 600, 255);
  labOK_TEXT->setStyleSheet(QStringLiteral("color: #202020;"));
  labOK_TEXT->hide();
  labWARNING_TEXT = make_label(p, "labWARNING_TEXT", QStringLiteral("Warning"), 900, 4020, 600, 255);
  labWARNING_TEXT->setStyleSheet(QStringLiteral("color: #C62828;"));
  labWARNING_TEXT->hide();
}

// Brings the panel back to the state without an overlay. Hiding labMACHINEPROPERTIES also makes
// show_bound_machines return at once until show_overlay_properties shows that label again.
void TreePart::show_overlay_info() {
  devices_.stop_online_link();
  for (QLabel* l : {txtCOMMENT_ITEM, txtITEM_NAME, txtTEMPLATE, txtTEMPLATE_NOTFOUND}) l->clear();
  for (QLabel* l : {txtTEMPLATE, txtTEMPLATE_NOTFOUND}) l->setToolTip(QString());
  for (QLabel* l : txtBOUND) l->hide();
  for (QFrame* f : {line_hor1, line_vert1, line_vert2}) f->hide();
  labMACHINEPROPERTIES->hide();
  pictPREVIEWT->clear();
}

// The order matters: the machine binding is settled before the panel data is read, and
// labMACHINEPROPERTIES is shown before show_bound_machines, which does nothing while that label is
// hidden. The device link follows last.
void TreePart::show_overlay_properties() {
  owner_.change(workspace::Aspect::kMachines, [](workspace::Workspace& w) { bind_only_machine(w); });
  const OverlayPanel panel = overlay_panel(owner_.state(), window_.main_state().state().Mode);
  txtITEM_NAME->setText(panel.name);
  txtCOMMENT_ITEM->setText(panel.comment);
  set_fitted_text(txtTEMPLATE, panel.templateName);
  txtTEMPLATE_NOTFOUND->setText(panel.notFound);
  txtTEMPLATE_NOTFOUND->setToolTip(panel.notFoundToolTip);
  for (QFrame* f : {line_hor1, line_vert1, line_vert2}) f->show();
  labMACHINEPROPERTIES->show();
  show_bound_machines();

  cmdTEMPL_INFO->setEnabled(panel.templateInfo);
  QImageReader reader(panel.samplePicture);
  // The picture format is taken from the file's content, so a wrong file extension does not
  // prevent loading.
  reader.setDecideFormatFromContent(true);
  // An invalid size, as for a file that cannot be read or a format that does not report one, skips
  // the decoding and leaves the preview empty.
  const QSize size = panel.samplePicture.isEmpty() ? QSize() : reader.size();
  const QPixmap picture = size.isValid() ? QPixmap::fromImageReader(&reader) : QPixmap();
  if (picture.isNull()) {
    pictPREVIEWT->clear();
  } else {
    Picture1->resize(size);
    pictPREVIEWT->setPixmap(picture);
    pictPREVIEWT->setGeometry(fit_preview(size, previewArea_));
  }

  follow_binding(panel);
}

// Uses isHidden(), which reports the label's own hidden state. A label that is merely out of sight
// because its parent frame is hidden does not count, so the captions can be filled before the
// frame appears.
void TreePart::show_bound_machines() {
  // A folder or the root is open: the labels stay hidden.
  if (labMACHINEPROPERTIES->isHidden()) return;
  // The panel data is worked out afresh, so a call on its own shows the current binding.
  const OverlayPanel panel = overlay_panel(owner_.state(), window_.main_state().state().Mode);
  for (int i = 0; i < kBoundLabelCount; ++i) {
    const BoundLabel& b = panel.bound[i];
    // The last label keeps the text it was built with; only its visibility follows the data.
    if (i < kBoundLabelCount - 1) {
      txtBOUND[i]->setText(b.caption);
      txtBOUND[i]->setToolTip(b.toolTip);
    }
    txtBOUND[i]->setVisible(b.visible);
  }
}

// For a binding that changed while the overlay stays open. Unlike the overload that
// show_overlay_properties calls directly, it also emits load_results_wanted.
void TreePart::follow_binding() {
  follow_binding(overlay_panel(owner_.state(), window_.main_state().state().Mode));
  emit load_results_wanted();
}

void TreePart::follow_binding(const OverlayPanel& panel) {
  // The device link polls the bound machines in the Overlays mode only;
  // nothing queued for the machines before survives the change.
  if (panel.runLink) {
    devices_.start_online_link();
  } else {
    devices_.stop_online_link();
  }
  devices_.forget_binding();
  // The programme list is filled before its frame is shown, and only when the frame is wanted.
  if (panel.programmeSelection) devices_.fill_programme_list();
  devices_.show_programme_frame(panel.programmeSelection);
}

}  // namespace mainwindow
