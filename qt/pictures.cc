#include "qt/pictures.h"

#include <QString>

// The pictures live in a static library, whose resources register only when
// asked to; this must stand outside any namespace.
static void RegisterPictures() { Q_INIT_RESOURCE(assets); }

namespace varo {

QImage LoadPicture(const char* name) {
  static const bool registered = (RegisterPictures(), true);
  (void)registered;
  return QImage(QStringLiteral(":/pictures/") + QString::fromUtf8(name), "XPM");
}

}  // namespace varo
