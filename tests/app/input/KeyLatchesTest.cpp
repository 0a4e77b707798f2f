// The latch rule for keys that act once per press, fed with key states frame by frame and
// with the press events delivered between frames.
#include "app/input/KeyLatches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Key = KeyLatches::Key;

// Each frame is the set of keys read down, as capitals U R D L S P, after the presses
// delivered since the last frame, as small letters u r d l s p.
std::string run(const std::vector<std::string>& frames) {
    // One instance lives through all the frames, so a key held or pressed in one frame still
    // counts in the next; a new one for each run keeps the cases apart.
    KeyLatches latches;
    std::string acted;
    // Both strings follow the order of the Key values: a letter's position is cast to a Key, and a
    // Key picks its letter in the result. They must change together with that enum.
    const std::string names = "URDLSP";
    const std::string presses = "urdlsp";
    for (const std::string& frame : frames) {
        // Cleared for each frame, so a key the frame does not name is read as up.
        bool down[KeyLatches::Count] = {};
        for (char c : frame) {
            if (presses.find(c) != std::string::npos) {
                latches.recordPress(static_cast<Key>(presses.find(c)));
            } else {
                // Capitals only set flags, so their order in the frame is lost: "LDRU" still acts
                // as "URDL". A letter from neither string has no index here.
                down[names.find(c)] = true;
            }
        }
        latches.apply(down, [&](Key key) { acted += names[static_cast<std::size_t>(key)]; });
        // The bar closes a frame even when nothing acted, so the result also shows when a key
        // acted: four frames of "U" give "U||||".
        acted += '|';
    }
    return acted;
}

struct Case {
    const char* what;
    std::vector<std::string> frames;
    const char* acted;
};

TEST(KeyLatches, ActsOnTheFrameAKeyIsFirstSeenDown) {
    // Capitals alone, so no press is recorded and the latch works from the key states.
    const Case cases[] = {
        {"held over many frames acts once", {"U", "U", "U", "U"}, "U||||"},
        {"down before the loop acts in the first frame", {"L", ""}, "L||"},
        {"released and pressed again acts again", {"R", "", "R"}, "R||R|"},
        {"arrows first seen together act Up, Right, Down, Left", {"LDRU"}, "URDL|"},
        {"a held key does not block another", {"U", "UL", "UL", "L"}, "U|L|||"},
        {"Space acts once while held, then needs a release", {"S", "S", "S", "", "S"}, "S||||S|"},
        {"an arrow and Space together: the turn comes first", {"SL"}, "LS|"},
        {"P acts once while held, then needs a release", {"P", "P", "", "P"}, "P|||P|"},
        {"an arrow, Space and P together: P comes last", {"PSU"}, "USP|"},
        {"no keys, nothing acts", {"", ""}, "||"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.frames), c.acted) << c.what;
}

TEST(KeyLatches, APressBetweenTwoFramesActsOnce) {
    // In "uU", "U", "uU", "U" the key reads down throughout; only the second recorded press makes
    // it act again, in the third frame.
    const Case cases[] = {
        {"a tap between two polls, kept down for one reading", {"uU", ""}, "U||"},
        {"a tap between two polls that no reading saw", {"u", ""}, "U||"},
        {"released and pressed again between two polls while every reading sees it down",
         {"uU", "U", "uU", "U"}, "U||U||"},
        {"held down: no further press arrives", {"lL", "L", "L", "L"}, "L||||"},
        {"pressed, then seen released, then pressed again", {"rR", "", "rR"}, "R||R|"},
        {"two presses between the same two polls act once", {"sS"}, "S|"},
        {"a press and the state agree on the first frame", {"dD", "D"}, "D||"},
        {"a tap of P between two polls that no reading saw", {"p", ""}, "P||"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.frames), c.acted) << c.what;
}

TEST(KeyLatches, TurnsPressedWithinOneFrameActInTheOrderPressed) {
    // By key states alone "luLU" would act as "UL"; the recorded presses make it "LU".
    const Case cases[] = {
        {"Left then Up", {"luLU", ""}, "LU||"},
        {"Up then Left", {"ulUL", ""}, "UL||"},
        {"three turns, none read down", {"dru"}, "DRU|"},
        {"a turn pressed twice keeps its first place", {"lul"}, "LU|"},
        {"a turn only read down comes after the pressed ones", {"Ul"}, "LU|"},
        {"Space and P still come after the turns", {"pslu"}, "LUSP|"},
        {"the order starts afresh in each frame", {"lu", "", "ul"}, "LU||UL|"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.frames), c.acted) << c.what;
}

}  // namespace
