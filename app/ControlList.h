#pragma once
// The controls a player can tap in the running scene, for --list-controls and the script's
// `controls`: each control that is up (its object active and its component on, its centre on
// the canvas, and a tap there landing on it, not on a panel in front), one a line:
//   PATH<tab>LABEL<tab>OPERATIONS
// PATH is the object's names from its root joined by '/', as the script's `tap` takes it;
// LABEL the control's caption ("-" without one); OPERATIONS the bound operations as
// "Class.operation" with their arguments, ", " between them, "-" when none is bound.
// A control that is up but locked (not interactable) says "(locked)" after its operations;
// one that also runs a step of the scene's own (closing its panel) says "(+ scene step)".
#include <ostream>
#include <string>
#include <vector>

// Whether a player can tap the control now (it would be listed).
namespace eng {
class Button;
}
bool controlIsUp(const eng::Button* b);

std::vector<std::string> controlList();
void writeControlList(std::ostream& out);
