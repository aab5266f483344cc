// The colour commands on the working state: a pick changes a colour and marks
// the data modified only when the colour really differs; a restore puts its
// group back to the start-up colours and never touches Modified.

#include "commands/appearance_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zorvell {
namespace {

// One row of the table the tests loop over. The pointer to member lets the same loop body read or
// write a different colour on each pass, and the name goes into SCOPED_TRACE so a failure tells
// which colour it was.
struct Field {
    const char* name;
    ColourField field;
};

// The loops reach only the colours listed here. A colour added to ChartColours needs a row too, or
// the restore test would not notice a group that wrongly resets it.
constexpr Field kFields[] = {
    {"GradientStart", &ChartColours::GradientStart},
    {"GradientEnd", &ChartColours::GradientEnd},
    {"Title", &ChartColours::Title},
    {"BottomAxis", &ChartColours::BottomAxis},
    {"LeftAxis", &ChartColours::LeftAxis},
    {"ActualSeries", &ChartColours::ActualSeries},
    {"CalculatedSeries", &ChartColours::CalculatedSeries},
    {"BackWall", &ChartColours::BackWall},
    {"BottomWall", &ChartColours::BottomWall},
    {"LeftWall", &ChartColours::LeftWall},
};

// A colour none of the start-up colours has.
constexpr Colour kPicked = 0x123456;

TEST(PickColour, TheSameColourChangesNothing) {
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.name);
        // Both starting values are needed: from false alone, a call that cleared the flag would
        // pass, and from true alone, one that set it.
        for (bool modifiedBefore : {false, true}) {
            auto state = std::make_unique<WorkingState>();
            state->Modified = modifiedBefore;
            const ChartColours before = state->Appearance.Colours;
            EXPECT_FALSE(PickColour(*state, f.field, before.*f.field).Any());
            EXPECT_EQ(state->Appearance.Colours, before);
            EXPECT_EQ(state->Modified, modifiedBefore);
        }
    }
}

TEST(PickColour, AnotherColourChangesOnlyItsTargetAndMarksModified) {
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.name);
        auto state = std::make_unique<WorkingState>();
        // A full copy with one field replaced, so the comparison of whole structs also catches a
        // write to the wrong colour.
        ChartColours expected = state->Appearance.Colours;
        expected.*f.field = kPicked;
        EXPECT_TRUE(PickColour(*state, f.field, kPicked).colours);
        EXPECT_EQ(state->Appearance.Colours, expected);
        EXPECT_TRUE(state->Modified);
    }
}

TEST(PickColour, ComparesAllThirtyTwoBits) {
    // Colours that differ only in their top byte are still different values.
    auto state = std::make_unique<WorkingState>();
    // With Title at 0x000000 the pick is 0x01000000. A comparison of the low 24 bits alone would
    // take the two as equal and report no change.
    EXPECT_TRUE(
        PickColour(*state, &ChartColours::Title, 0x01000000u | state->Appearance.Colours.Title).colours);
    EXPECT_TRUE(state->Modified);
}

TEST(RestoreDefaultColours, EachGroupRestoresItsColoursOnlyAndLeavesModified) {
    const struct {
        const char* name;
        ColourGroup group;
        std::vector<ColourField> fields;
    } groups[] = {
        {"gradient", ColourGroup::Gradient, {&ChartColours::GradientStart, &ChartColours::GradientEnd}},
        {"lettering",
         ColourGroup::Lettering,
         {&ChartColours::Title, &ChartColours::BottomAxis, &ChartColours::LeftAxis}},
        {"plots", ColourGroup::Plots, {&ChartColours::ActualSeries, &ChartColours::CalculatedSeries}},
        {"walls",
         ColourGroup::Walls,
         {&ChartColours::BackWall, &ChartColours::BottomWall, &ChartColours::LeftWall}},
    };
    // The expected values come from the defaults of ChartColours itself, so this test checks which
    // colours a group covers, not what they are.
    const ChartColours startUp;
    for (const auto& g : groups) {
        SCOPED_TRACE(g.name);
        for (bool modifiedBefore : {false, true}) {
            auto state = std::make_unique<WorkingState>();
            // Written directly, since PickColour would set Modified. With each colour away from
            // its default, a restored one can be told from an untouched one: after Gradient, two
            // are back and the other eight still hold 0x123456.
            for (const Field& f : kFields) state->Appearance.Colours.*f.field = kPicked;
            state->Modified = modifiedBefore;

            RestoreDefaultColours(*state, g.group);

            for (const Field& f : kFields) {
                SCOPED_TRACE(f.name);
                // Pointers to members compare equal when they name the same member, so the search
                // needs no names.
                const bool inGroup = std::find(g.fields.begin(), g.fields.end(), f.field) != g.fields.end();
                EXPECT_EQ(state->Appearance.Colours.*f.field, inGroup ? startUp.*f.field : kPicked);
            }
            EXPECT_EQ(state->Modified, modifiedBefore);
        }
    }
}

// Literal values pin the defaults, because the group test would follow a changed default without
// failing.
TEST(RestoreDefaultColours, StartUpColoursAreTheLaidOutOnes) {
    auto state = std::make_unique<WorkingState>();
    for (ColourGroup g :
         {ColourGroup::Gradient, ColourGroup::Lettering, ColourGroup::Plots, ColourGroup::Walls})
        RestoreDefaultColours(*state, g);
    const ChartColours& c = state->Appearance.Colours;
    EXPECT_EQ(c.GradientStart, 0x00FF00u);
    EXPECT_EQ(c.GradientEnd, 0x00FFFFu);
    EXPECT_EQ(c.Title, 0x000000u);
    EXPECT_EQ(c.BottomAxis, 0x000000u);
    EXPECT_EQ(c.LeftAxis, 0x000000u);
    EXPECT_EQ(c.ActualSeries, 0xFF0000u);
    EXPECT_EQ(c.CalculatedSeries, 0x0000FFu);
    EXPECT_EQ(c.BackWall, 0xB4FFFFu);
    EXPECT_EQ(c.BottomWall, 0xB4FFFFu);
    EXPECT_EQ(c.LeftWall, 0xB4FFFFu);
}

}  // namespace
}  // namespace zorvell
