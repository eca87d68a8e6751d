#include "setup/programmes/widgets/programme_files_part.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include "common/pathnames.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/programmes/widgets/programme_run.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/viewer_launch.h"

namespace programmes {

using forms::make_button;
using forms::make_label;
using forms::set_tooltip;

ProgrammeFilesPart::ProgrammeFilesPart(ProgrammeFilesControls& c, QWidget* window, FormRun& run,
                                       workspace::StateOwner& owner)
    : controls_(c), run_(run), owner_(owner) {
  QWidget* w = window;
  QLabel* head = make_label(w, "labAVAILABLEIMAGES", QStringLiteral("Image files available in the template:"), 120,
                            1440, 3400, 240);
  set_tooltip(head, QStringLiteral("To manage image files, go to Templates Wizard, and edit the template."));
  c.lstFILES = forms::named(new QListWidget(w), "lstFILES", 120, 1680, 3400, 1260);
  set_tooltip(c.lstFILES, QStringLiteral("Click to pre-view a graphical file."));

  c.labPREVIEW =
      make_label(w, "labPREVIEW", QStringLiteral("Preview image:"), kPreviewBoxLeft, kPreviewBoxTop - 270, 2000, 240);
  c.pictPREVIEW =
      make_label(w, "pictPREVIEW", QString(), kPreviewBoxLeft, kPreviewBoxTop, kPreviewBoxWidth, kPreviewBoxHeight);
  c.pictPREVIEW->setScaledContents(true);
  c.labPICTUREERROR =
      make_label(w, "labPICTUREERROR", QString(), kPreviewBoxLeft, kPreviewBoxTop + 600, kPreviewBoxWidth, 1200);
  c.labPICTUREERROR->setWordWrap(true);
  c.labPICTUREERROR->setAlignment(Qt::AlignCenter);
  c.labPARAM =
      make_label(w, "labPARAM", QString(), kPreviewBoxLeft, kPreviewBoxTop + kPreviewBoxHeight + 60, 1700, 240);
  c.labIMGINFO =
      make_label(w, "labIMGINFO", QString(), kPreviewBoxLeft, kPreviewBoxTop + kPreviewBoxHeight + 300, 2300, 480);
  c.cmdFULLVIEW = make_button(w, "cmdFULLVIEW", QStringLiteral("Full view"), kPreviewBoxLeft + kPreviewBoxWidth - 1100,
                              kPreviewBoxTop + kPreviewBoxHeight + 60, 1100, 345);
  set_tooltip(c.cmdFULLVIEW, QStringLiteral("View larger image, or print it"));

  // A click previews the frame set, and so does a line chosen by the keys.
  QObject::connect(c.lstFILES, &QListWidget::itemClicked, w, [this](QListWidgetItem* item) {
    run_.run([this, item] { run_.editor().lstFILES_Click(controls_.lstFILES->row(item)); });
  });
  QObject::connect(c.lstFILES, &QListWidget::currentRowChanged, w,
                   [this](int row) { run_.run([this, row] { run_.editor().lstFILES_Click(row); }); });
  QObject::connect(c.cmdFULLVIEW, &QPushButton::clicked, w, [this] { cmdFULLVIEW_Click(); });
}

void ProgrammeFilesPart::cmdFULLVIEW_Click() {
  // The window keeps working while the viewer runs; one viewer at a time.
  if (viewing_) return;
  const QString file = run_.editor().full_view_file();
  if (file.isEmpty()) return;
  viewing_ = true;
  workspace::show_in_viewer(owner_.env(), common::ShortPath(file), owner_.state().overlay.OverlayFolder);
  viewing_ = false;
}

void ProgrammeFilesPart::refresh(const EditorForm& f) {
  show_lines(controls_.lstFILES, f.fileLines, f.fileIndex);
  const FramePreview& p = f.preview;
  controls_.labPREVIEW->setVisible(p.shown);
  controls_.labPARAM->setText(p.size);
  controls_.labIMGINFO->setText(p.shown ? p.info : QString());
  controls_.labPICTUREERROR->setText(QString(p.error).replace(QLatin1Char('|'), QLatin1Char('\n')));
  controls_.labPICTUREERROR->setVisible(!p.error.isEmpty());
  controls_.cmdFULLVIEW->setVisible(p.fullView);
  controls_.cmdFULLVIEW->setEnabled(p.fullView);
  if (p.picture.isEmpty()) {
    controls_.pictPREVIEW->clear();
  } else {
    controls_.pictPREVIEW->setPixmap(QPixmap(p.picture));
  }
  controls_.pictPREVIEW->setGeometry(
      px_rect(p.picture.isEmpty() ? QRect(kPreviewBoxLeft, kPreviewBoxTop, kPreviewBoxWidth, kPreviewBoxHeight)
                                  : p.pictureRect));
}

}  // namespace programmes
