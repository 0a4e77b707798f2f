// The kinds of input a player can use, in whose terms the prompts are put: each table of
// them (the prompts, the page's names) is indexed by this and sized by inputKindCount.
#pragma once

enum class InputKind { Keyboard, Touch, Gamepad };

constexpr int inputKindCount = static_cast<int>(InputKind::Gamepad) + 1;
