/*
 * Each pass reads the source once and sends its values through one helper, to the face and then to
 * each outline copy, skipping references that are empty.
 */
#include "scenes/parts/TextOutline.h"

#include "engine/ui.h"

ENG_DEFINE_COMPONENT(TextOutline) {}

namespace {

// Copies what differs (no string is built when nothing changed).
void copyInto(eng::Text& to, const eng::Text& from, eng::Color c) {
  if (to.text != from.text) to.text = from.text;
  to.fontSize = from.fontSize;
  to.alignment = from.alignment;
  to.color = c;
}

}  // namespace

void TextOutline::follow() {
  const eng::Text* s = source.get();
  if (!s) return;
  if (eng::Text* f = face.get()) copyInto(*f, *s, s->color);
  // The two alphas multiply: 0.85 over a source at 0.5 gives 0.425.
  eng::Color dark(0.01f, 0.04f, 0.08f, outlineAlpha * s->color.a);
  for (auto& o : outline)
    if (eng::Text* t = o.get()) copyInto(*t, *s, dark);
}
