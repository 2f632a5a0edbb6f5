#pragma once
// How many sharks of each kind a gameplay scene keeps in its pools. The scene builders make
// this many, and no level of the game database asks for more (a test checks it).
struct SharkPools {
  static constexpr int blue = 12;
  static constexpr int black = 8;
  static constexpr int white = 6;
};
