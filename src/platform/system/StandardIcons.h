// The style's own icons (a window's title-bar buttons and menu), made once for the whole program.
#pragma once

namespace sys {

// Every document window asks the style for the same five title-bar icons as it is built, and the style
// reads each from its picture files anew: about a sixth of the time a window takes to build. After this call
// the application's style keeps each icon asked without a style option the first time and hands the same
// icon back after; drawing is left to the style it wraps, so the look is unchanged. Call once at start-up,
// before any style sheet is applied; calling again changes nothing.
void keepStandardIcons();

}  // namespace sys
