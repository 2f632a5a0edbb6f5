/*
 * Plays a control's click by putting its clip on a shared source, and sorts controls into click
 * kinds by parts of their names.
 */
#include "scenes/parts/UiClick.h"

#include <initializer_list>

ENG_DEFINE_COMPONENT(UiClick) { b.op("play", &UiClick::play); }

void UiClick::play() {
  eng::AudioSource* s = source.get();
  if (!s || !clip) return;
  s->clip = clip;
  s->play();
}

UiClick::Role UiClick::roleOf(std::string_view name) {
  auto has = [name](std::string_view part) { return name.find(part) != std::string_view::npos; };
  // Back parts are tried first, so "PauseMenu" is Back although it also contains "Pause". Matching
  // is case-sensitive.
  for (std::string_view back : {"Back", "Close", "Home", "NoButton", "NoThanks", "Later", "Menu", "Exit"})
    if (has(back)) return Role::Back;
  for (std::string_view toggle : {"Sound", "Music", "Pause", "Resume"})
    if (has(toggle)) return Role::Toggle;
  return Role::Tap;
}
