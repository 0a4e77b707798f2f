// The four phases of a game, as the player sees it: waiting for the first step (the start
// prompt shows), moving, paused, and over. Every part that acts or draws by phase asks
// Game::phase.
#pragma once

enum class Phase { Waiting, Moving, Paused, Over };
