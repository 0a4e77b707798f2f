// The latch rule for keys that act once per press, fed with key states frame by frame.
#include "app/KeyLatches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Key = KeyLatches::Key;

// Each frame is the set of keys down, as letters: U R D L S.
std::string run(const std::vector<std::string>& frames) {
    KeyLatches latches;
    std::string acted;
    const std::string names = "URDLS";
    for (const std::string& frame : frames) {
        bool down[KeyLatches::Count] = {};
        for (char c : frame) down[names.find(c)] = true;
        latches.apply(down, [&](Key key) { acted += names[static_cast<std::size_t>(key)]; });
        acted += '|';
    }
    return acted;
}

TEST(KeyLatches, ActsOnTheFrameAKeyIsFirstSeenDown) {
    struct Case {
        const char* what;
        std::vector<std::string> frames;
        const char* acted;
    };
    const Case cases[] = {
        {"held over many frames acts once", {"U", "U", "U", "U"}, "U||||"},
        {"down before the loop acts in the first frame", {"L", ""}, "L||"},
        {"released and pressed again acts again", {"R", "", "R"}, "R||R|"},
        {"arrows first seen together act Up, Right, Down, Left", {"LDRU"}, "URDL|"},
        {"a held key does not block another", {"U", "UL", "UL", "L"}, "U|L|||"},
        {"Space acts once while held, then needs a release", {"S", "S", "S", "", "S"}, "S||||S|"},
        {"an arrow and Space together: the turn comes first", {"SL"}, "LS|"},
        {"no keys, nothing acts", {"", ""}, "||"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.frames), c.acted) << c.what;
}

}  // namespace
