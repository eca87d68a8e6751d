/*
 * Joins the geometries of all screens into one rectangle, which stays empty when no GUI
 * application exists.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

QRect virtual_screen() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return QRect();
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
  return all;
}

}  // namespace platform
