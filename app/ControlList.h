#pragma once
// The controls a player can tap in the running scene, for --list-controls: each active
// control (a button whose object is up and whose component is on), one a line:
//   PATH<tab>LABEL<tab>OPERATIONS
// PATH is the object's names from its root joined by '/', as the script's `tap` takes it;
// LABEL the control's caption ("-" without one); OPERATIONS the bound operations as
// "Class.operation" with their arguments, ", " between them, "-" when none is bound.
// A control that is up but locked (not interactable) says "(locked)" after its operations;
// one that also runs a step of the scene's own (closing its panel) says "(+ scene step)".
#include <ostream>
#include <string>
#include <vector>

std::vector<std::string> controlList();
void writeControlList(std::ostream& out);
