#pragma once

#include "support/PcBackgroundBuilder.h"
#include "support/PsBackgroundBuilder.h"

// Small backgrounds shared by the preview and dialog tests.
namespace BackgroundFixtures {

// Palette 0 with index 1 red, 2 green, 3 blue and 4 white; texture slot 0 (one byte a pixel) with
// rows 0-15 red, 16-31 green, 32-63 blue and 64-79 white.
void paintPc(PcBackgroundBuilder &b);
// The sections besides the background that the preview reads: one empty group, no model.
void addPcSections(PcBackgroundBuilder &b);
// Palette 0 with index 1 red, 2 green and 3 blue; texture block 0 with rows 0-15 red, 16-31 green and
// 32-63 blue.
void paintPs(PsBackgroundBuilder &b);
// A 48 x 16 picture: a red layer-1 tile at (0, 0), a green layer-2 tile at (32, 0) with that parameter
// byte and state.
PsBackgroundBuilder psTwoTiles(quint8 paramByte = 0, quint8 state = 0);

} // namespace BackgroundFixtures
