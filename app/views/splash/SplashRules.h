#pragma once
// The splash window's decisions that need no window: the alpha values of a
// fade, how the text is put onto the picture, and which input closes it.
#include <windows.h>

#include <cstddef>
#include <vector>

// Pauses after each fade step.
const DWORD kSplashFadeInStepMs = 40;
const DWORD kSplashFadeOutStepMs = 20;

// The window alphas a fade shows, in order: 25, 50, ..., 250, 254 when fading
// in, 255 minus those when fading out (11 steps). The fade then ends at 255
// or 0.
std::vector<BYTE> SplashFadeSteps(bool fadeIn);

// Puts the drawn text onto the picture. working: premultiplied BGRA pixels of
// the picture; textLayer: BGRA pixels of a white layer with the text drawn on
// it (its alpha bytes are not read). Every pixel of the layer that is not pure
// white replaces the picture's colour with the layer's colour times the
// picture's alpha / 255; the picture's alpha stays. So text shows only where
// the picture is opaque, and stays premultiplied.
void ComposeSplashText(BYTE* working, const BYTE* textLayer, size_t pixelCount);

// Whether an input message closes a splash that closes on a click: a key
// press (also with Alt) wherever the mouse is, and a mouse button press
// (client or non-client area) unless the cursor lies strictly inside the
// link's rectangle on the screen, so that the link stays usable. A message
// that closes is swallowed; any other is processed normally.
bool SplashInputCloses(UINT message, POINT cursor, const RECT& linkOnScreen);
