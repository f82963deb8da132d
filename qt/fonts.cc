#include "qt/fonts.h"

namespace varo {

const char kProportionalFamily[] = "Monapo";
const char kFixedFamily[] = "IPAGothic";

namespace {
constexpr qreal kBoldWidening = 1.0;
}  // namespace

QFont FontFor(FontKind kind) {
  const bool fixed = kind == FontKind::kB || kind == FontKind::kG;
  QFont font(fixed ? kFixedFamily : kProportionalFamily);
  font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
  font.setPixelSize(kFontPixelHeight);
  const bool bold = kind == FontKind::kP || kind == FontKind::kB;
  font.setBold(bold);
  // The designed faces embolden by widening every character one pixel; the
  // stand-ins embolden in place, so the layout's bold captions would shrink.
  if (bold) font.setLetterSpacing(QFont::AbsoluteSpacing, kBoldWidening);
  // Kerning would move glyphs off the grid the layout was measured on.
  font.setKerning(false);
  return font;
}

}  // namespace varo
