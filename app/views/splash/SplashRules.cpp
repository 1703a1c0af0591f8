/*
 * Window-free rules of the splash: the alpha list a fade steps through, the merge of a
 * white-backed text layer into the premultiplied picture, and the choice of which input messages
 * close the splash.
 */
#include "views/splash/SplashRules.h"

std::vector<BYTE> SplashFadeSteps(bool fadeIn)
{
    std::vector<BYTE> steps;
    int a = 0;
    do {
        a += 25;
        steps.push_back(static_cast<BYTE>(fadeIn ? a : 255 - a));
    } while (a < 240);
    // The loop stops once a reaches 250, after ten values; this eleventh value, 254 or 1, is one
    // short of the end the caller sets itself.
    steps.push_back(static_cast<BYTE>(fadeIn ? 254 : 1));
    return steps;
}

void ComposeSplashText(BYTE* working, const BYTE* textLayer, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i) {
        const BYTE* text = textLayer + i * 4;
        if (text[0] == 0xFF && text[1] == 0xFF && text[2] == 0xFF)
            continue;
        BYTE* pixel = working + i * 4;
        const unsigned alpha = pixel[3];
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<BYTE>(text[channel] * alpha / 255);
    }
}

bool SplashInputCloses(UINT message, POINT cursor, const RECT& linkOnScreen)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        break;
    default:
        return false;
    }
    // Strict comparisons, so a click on the rectangle's edge counts as outside and closes.
    const bool insideLink = cursor.x > linkOnScreen.left && cursor.x < linkOnScreen.right && cursor.y > linkOnScreen.top
        && cursor.y < linkOnScreen.bottom;
    return !insideLink;
}
