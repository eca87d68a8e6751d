#include "setup/templates/widgets/wizard_widgets.h"

#include <QLabel>
#include <QPixmap>

#include "setup/templates/template_preview.h"

namespace templates {

QLabel* wizard_label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

QLabel* wizard_picture(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setScaledContents(true);
  return l;
}

void show_picture(QLabel* box, const QString& file, const QRect& rect) {
  const QImage image = read_picture(file);
  if (image.isNull()) {
    box->clear();
    return;
  }
  box->setGeometry(rect);
  box->setPixmap(QPixmap::fromImage(image));
}

}  // namespace templates
