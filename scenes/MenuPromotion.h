#pragma once
// The promotion of the maker's other games on the menu's exit panel.
namespace eng {
class GameObject;
}

// Adds, inside the panel's "Box", a row of promotion buttons (filled by the cross-promotion
// service each time the panel opens) with a loading line while there is nothing to show.
void addPromotion(eng::GameObject* panel);
