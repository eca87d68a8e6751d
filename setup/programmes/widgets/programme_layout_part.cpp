#include "setup/programmes/widgets/programme_layout_part.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

namespace {

// The circle of the movement's start.
class CircleShape : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::yellow, 2));
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
  }
};

// The line from the movement's start to the image; lies over the frame.
class LineShape : public QWidget {
 public:
  explicit LineShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QPoint from, to;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::yellow, 1));
    p.drawLine(from, to);
  }
};

QString colour_sheet(uint32_t rgb) {
  return QStringLiteral("background-color: #%1; border: 1px solid #404040;").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

ProgrammeLayoutPart::ProgrammeLayoutPart(ProgrammeLayoutControls& c, QWidget* window, FormRun& run)
    : controls_(c), run_(run) {
  c.framePREVPROJECT = forms::make_frame(window, "framePREVPROJECT", QString(), 3720, 120, kWindowWidth - 3840, 4290);
  QWidget* f = c.framePREVPROJECT;
  // The target screen above its drawing, the lists wide enough for the
  // longest screen name.
  forms::make_label(f, "labPREVIEWSCREEN_RESOLUTION", QStringLiteral("Target screen resolution:"), 120, 300, 2280, 240);
  c.listRESOLUTION = make_list(f, "listRESOLUTION", kScreenBoxLeft + 420, 255, 3600);
  forms::make_label(f, "labPREVIEWSCREEN_REFRESH", QStringLiteral("Refresh rate (Hz):"), 120, 735, 2280, 240);
  c.listFRAMERATE = make_list(f, "listFRAMERATE", kScreenBoxLeft + 420, 690, 1800);
  c.boxPREVIEWSCREEN =
      forms::named(new QFrame(f), "boxPREVIEWSCREEN", kScreenBoxLeft, kScreenBoxTop, kScreenBoxWidth, kScreenBoxHeight);
  c.boxPREVIEWSCREEN->setStyleSheet(colour_sheet(kScreenBoxColour));
  c.labPREVIEWIMAGE = forms::make_label(f, "labPREVIEWIMAGE", QString(), 0, 0, 0, 0);
  c.labPREVIEWIMAGE->setAlignment(Qt::AlignCenter);
  c.labPREVIEWIMAGE->setCursor(Qt::SizeAllCursor);
  c.labPREVIEWIMAGE->installEventFilter(this);
  c.circleMOVE = new CircleShape(f);
  c.circleMOVE->setObjectName(QStringLiteral("circleMOVE"));
  c.circleMOVE->setAttribute(Qt::WA_TransparentForMouseEvents);
  c.lineMOVE = new LineShape(f);
  c.lineMOVE->setObjectName(QStringLiteral("lineMOVE"));
  c.lineMOVE->setGeometry(f->rect());
  c.labPREVIEWIMAGE->hide();
  c.circleMOVE->hide();
  c.lineMOVE->hide();

  QObject::connect(c.listRESOLUTION, QOverload<int>::of(&QComboBox::activated), window,
                   [this](int i) { run_.run([this, i] { run_.editor().listRESOLUTION_Click(i); }); });
  QObject::connect(c.listFRAMERATE, QOverload<int>::of(&QComboBox::activated), window,
                   [this](int i) { run_.run([this, i] { run_.editor().listFRAMERATE_Click(i); }); });
}

void ProgrammeLayoutPart::refresh(const EditorForm& f) {
  controls_.listRESOLUTION->setEnabled(f.screenListsEnabled);
  controls_.listFRAMERATE->setEnabled(f.screenListsEnabled);
  show_lines(controls_.listRESOLUTION, f.resolutionLines, f.resolutionIndex);
  show_lines(controls_.listFRAMERATE, f.rateLines, f.rateIndex);
  refresh_drawing(f);
}

void ProgrammeLayoutPart::refresh_drawing(const EditorForm& f) {
  const LayoutDrawing& d = f.layout;
  controls_.boxPREVIEWSCREEN->setGeometry(px_rect(d.box));
  controls_.labPREVIEWIMAGE->setVisible(d.imageShown);
  if (d.imageShown) {
    controls_.labPREVIEWIMAGE->setGeometry(px_rect(d.image));
    controls_.labPREVIEWIMAGE->setText(QString(d.caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    controls_.labPREVIEWIMAGE->setStyleSheet(colour_sheet(d.colour) + QStringLiteral(" font-size: 7pt;"));
    controls_.labPREVIEWIMAGE->raise();
  }
  controls_.circleMOVE->setVisible(d.moveShown);
  controls_.lineMOVE->setVisible(d.moveShown);
  if (d.moveShown) {
    controls_.circleMOVE->setGeometry(px_rect(d.circle));
    auto* line = static_cast<LineShape*>(controls_.lineMOVE);
    line->from = QPoint(px(d.lineFrom.x()), px(d.lineFrom.y()));
    line->to = QPoint(px(d.lineTo.x()), px(d.lineTo.y()));
    line->raise();
    controls_.circleMOVE->raise();
    line->update();
  }
}

bool ProgrammeLayoutPart::eventFilter(QObject* watched, QEvent* event) {
  if (watched != controls_.labPREVIEWIMAGE) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: grab_ = static_cast<QMouseEvent*>(event)->pos(); return true;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() == Qt::LeftButton && !run_.writing()) {
        controls_.labPREVIEWIMAGE->move(controls_.labPREVIEWIMAGE->pos() + mouse->pos() - grab_);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const QPoint at = controls_.labPREVIEWIMAGE->pos();
      run_.run([this, at] { run_.editor().image_dropped(QPoint(twips(at.x()), twips(at.y()))); });
      return true;
    }
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace programmes
