/*
 * Spreads the level's figures from the database over the level controller, the play state and two
 * rows of three slots, one in the popup and one in the slide-out display. The kill targets have to
 * be copied first, because the slot layout is worked out from this component's own copies.
 * GameUI's counters are then pointed at the display texts, so what is written through them lands
 * in the right slot. Play begins when the start control hides the popup and hands over to
 * GameManager.
 */
#include "play/Target.h"

#include <array>
#include <string>

#include "data/DataBaseManagement.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(Target) {
  b.order(Target::startOrder);
  b.field("targetBlueShark", &Target::targetBlueShark);
  b.field("targetBlackShark", &Target::targetBlackShark);
  b.field("targetWhiteShark", &Target::targetWhiteShark);
  b.op("gameStart", &Target::gameStart);
  b.op("setSharksCount", &Target::setSharksCount);
  b.op("setTargetPopUpDispay", &Target::setTargetPopUpDispay);
  b.op("setTargetDisplayImagesAndText", &Target::setTargetDisplayImagesAndText);
  b.instance(&Target::instance);
}

namespace {

// Slot (1..3) of each kind (blue, black, white) for each combination of kinds with a target
// (bit 0 blue, bit 1 black, bit 2 white). Kinds with a target take the first slots in the
// order blue, black, white; the others are bound to the remaining texts, which stay hidden.
constexpr std::array<std::array<int, 3>, 8> kSlotOfKind{{
    {0, 0, 0},  // no target at all: nothing is bound
    {1, 2, 3},  // blue
    {2, 1, 3},  // black
    {1, 2, 3},  // blue, black
    {3, 2, 1},  // white
    {1, 3, 2},  // blue, white
    {3, 1, 2},  // black, white
    {1, 2, 3},  // all three
}};

// Writes the plain local position, with z reset to 0, and also the anchored one where there is a
// RectTransform, so the two agree.
void place(eng::GameObject* o, glm::vec2 p) {
  o->transform().localPosition = glm::vec3(p, 0.f);
  if (auto* rt = o->getComponent<eng::RectTransform>()) rt->anchoredPosition = p;
}

}  // namespace

void Target::awake() { instance = this; }

void Target::start() {
  setSharksCount();
  setTargetPopUpDispay();
}

void Target::gameStart() {
  gameObject()->setActive(false);
  if (GameManager* gm = GameManager::instance.get())
    gm->gameStart();
  else
    eng::Log::error("Target: no level controller; play cannot start");
  if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = false;
}

void Target::setSharksCount() {
  const DataBaseManagement* db = DataBaseManagement::instance.get();
  if (!db) {
    eng::Log::error("Target: no game data; the level has no targets");
    return;
  }
  targetBlueShark = db->targetBlueSharks;
  targetBlackShark = db->targetBlackSharks;
  targetWhiteShark = db->targetWhiteSharks;
  if (GameUI* ui = GameUI::instance.get()) {
    ui->targetBlueSharks = targetBlueShark;
    ui->targetBlackSharks = targetBlackShark;
    ui->targetWhiteSharks = targetWhiteShark;
  }
}

void Target::setTargetPopUpDispay() {
  DataBaseManagement* db = DataBaseManagement::instance.get();
  if (!db) return;
  // The total is a database figure of its own, not a sum of the three kinds made here.
  const int target = db->getTarget();
  if (targetPopUpLevelText) targetPopUpLevelText->text = std::to_string(db->getLevel());
  if (GameManager* gm = GameManager::instance.get()) gm->levelTime = static_cast<float>(db->getTime());
  setTargetDisplayImagesAndText();
  if (GameUI* ui = GameUI::instance.get()) ui->totalTarget = target;
}

// Turns the kinds with a target into a bit mask, looks up their slots and fills both rows in step.
// With blue 0, black 4 and white 2 the mask is 6 and the table row {3, 1, 2}: black shows 4 in
// slot 1, white shows 2 in slot 2, and blue's counter gets the third text.
void Target::setTargetDisplayImagesAndText() {
  const std::array<int32_t, 3> targets{targetBlueShark, targetBlackShark, targetWhiteShark};
  const std::array<const std::shared_ptr<eng::Sprite>*, 3> pictures{&blueSharkImage, &blackSharkImage,
                                                                    &whiteSharkImage};
  const std::array<const eng::Ref<eng::GameObject>*, 3> popup{&tp1, &tp2, &tp3}, display{&td1, &td2, &td3};
  const std::array<const eng::Ref<eng::Text>*, 3> popupText{&tpTxt1, &tpTxt2, &tpTxt3},
      displayText{&tdTxt1, &tdTxt2, &tdTxt3};

  int mask = 0, used = 0;
  for (int k = 0; k < 3; ++k)
    if (targets[k] != 0) {
      mask |= 1 << k;
      ++used;
    }
  // Row 0 of the table holds zeros, which would become index -1 below.
  if (mask == 0) return;

  GameUI* ui = GameUI::instance.get();
  // These point at GameUI's own references, so the assignment in the loop rebinds them. Without a
  // GameUI they stay null and the slots are still filled.
  std::array<eng::Ref<eng::Text>*, 3> counters{nullptr, nullptr, nullptr};
  if (ui) counters = {&ui->blueShrakText, &ui->blackSharkText, &ui->whiteSharkText};

  for (int k = 0; k < 3; ++k) {
    const int slot = kSlotOfKind[mask][k] - 1;
    if (targets[k] != 0) {
      const std::string count = std::to_string(targets[k]);
      for (auto* o : {popup[slot], display[slot]}) {
        if (!*o) continue;
        (*o)->setActive(true);
        if (auto* img = (*o)->getComponent<eng::Image>()) img->sprite = *pictures[k];
      }
      if (*popupText[slot]) (*popupText[slot])->text = count;
      if (*displayText[slot]) (*displayText[slot])->text = count;
    }
    // Done for a kind without a target too. Each row used here is a permutation of 1 to 3, so no
    // two counters share a slot.
    if (counters[k]) *counters[k] = *displayText[slot];
  }

  // A fuller row starts further left: the popup's first slot goes to x = -100 for three kinds and
  // to -50 for two. A single kind stays where the scene put it.
  if (used == 3) {
    if (tp1) place(tp1.get(), {-100.f, -50.f});
    if (td1) place(td1.get(), {-183.f, -80.f});
  } else if (used == 2) {
    if (tp1) place(tp1.get(), {-50.f, -50.f});
    if (td1) place(td1.get(), {-95.f, -80.f});
  }
}
