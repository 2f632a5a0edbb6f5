#pragma once
// The promotion of the maker's other games on the menu's exit panel, and the links to the
// maker's social pages.
namespace eng {
class GameObject;
}

// Adds, inside the panel's "Box", a row of promotion buttons (filled by the cross-promotion
// service each time the panel opens) with a loading line while there is nothing to show.
void addPromotion(eng::GameObject* panel);

// Adds the two social-page controls at the bottom corners of the panel's "Box".
void addSocialPages(eng::GameObject* panel);
