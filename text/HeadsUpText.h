// The text drawn over the frame: the title and the score always, and by the game's phase the
// game-over, paused or start lines, whose prompts are put in the terms of the kind of input
// the player last used and drawn larger where the page shows the picture small.
#pragma once

#include "app/input/InputKind.h"
#include "game/Phase.h"

class TextRenderer;

class HeadsUpText {
public:
    // The kind of input a player last used: Keyboard until a touch or a pad is used.
    void useInput(InputKind kind) { lastInput = kind; }
    InputKind input() const { return lastInput; }
    // The width in CSS pixels at which the page shows the picture, below which the prompts
    // are drawn larger (a phone's page); 0, as on the desktop, draws them at their own size.
    void showAtWidth(float cssPixels) { shownWidth = cssPixels; }
    // Draws the lines of this phase and score onto the bound framebuffer, in 800 by 600
    // window pixels.
    void draw(const TextRenderer& text, Phase phase, int score) const;

private:
    InputKind lastInput = InputKind::Keyboard;
    float shownWidth = 0.0f;
};
