#pragma once
// Raised by a read of the game database that cannot run (no file, missing table or column,
// a damaged file). It ends the calling step; the engine's guard logs it.
#include <stdexcept>

struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
