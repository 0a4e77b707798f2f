// The kinds of input a player can use, in whose terms the prompts are put: each table of
// them (the prompts, the page's names) is indexed by this and sized by inputKindCount.
#pragma once

// Count stands after the last kind, as KeyLatches::Key's does, so that a new kind before it
// is counted, and every table without a row for it fails to build.
enum class InputKind { Keyboard, Touch, Gamepad, Count };

constexpr int inputKindCount = static_cast<int>(InputKind::Count);
