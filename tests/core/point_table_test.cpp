/*
 * Checks the table of points, whose rows count from 1, and the rules that tie the number of
 * coefficients to the points present. Row edits are judged by reading both columns back, which
 * shows whether x and y moved together. For the degree, CoefLimit derives a limit from the x
 * values, MaxOfferedDegree turns it into a degree, and the clamping functions apply such a limit
 * to the table's CoefCount.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/degree_rules.h"
#include "core/point_table.h"

using namespace zorvell;

namespace {

// Reads the rows in use, 1 to ParamCount, so comparing the vectors checks the count along with the
// values.
std::vector<long double> Xs(const PointTable& t) {
    std::vector<long double> v;
    for (int i = 1; i <= t.ParamCount; ++i) v.push_back(t.X(i));
    return v;
}
std::vector<long double> Ys(const PointTable& t) {
    std::vector<long double> v;
    for (int i = 1; i <= t.ParamCount; ++i) v.push_back(t.Y(i));
    return v;
}

// Every test starts from the sample data in a table of its own.
class PointTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<PointTable>();
        t->LoadDefaultData();
    }
    // Gives row i the values i and -i, so each value tells which row and column it came from. Rows
    // beyond count keep their old contents, and CoefCount is untouched.
    void Fill(int count) {
        t->ParamCount = count;
        for (int i = 1; i <= count; ++i) {
            t->SetX(i, i);
            t->SetY(i, -i);
        }
    }
    std::unique_ptr<PointTable> t;
};

TEST_F(PointTableTest, DefaultDataIsTheSample) {
    EXPECT_EQ(t->ParamCount, 8);
    EXPECT_EQ(t->CoefCount, 6);
    EXPECT_EQ(Xs(*t), (std::vector<long double>{-2, 0, 1, 2, 4, 5, 6, 8}));
    EXPECT_EQ(Ys(*t), (std::vector<long double>{80, 3, 62, 93, -10, 28, 122, 162}));
}

TEST_F(PointTableTest, AppendInsertRemoveMovePointsAsRowsMove) {
    ASSERT_TRUE(t->Append());
    EXPECT_EQ(Xs(*t), (std::vector<long double>{-2, 0, 1, 2, 4, 5, 6, 8, 0}));
    EXPECT_EQ(Ys(*t), (std::vector<long double>{80, 3, 62, 93, -10, 28, 122, 162, 0}));

    // The append above changed the table, so the sample is loaded again. Inserting at 3 puts a
    // zero point there and moves the old third point (1, 62) to row 4.
    t->LoadDefaultData();
    ASSERT_TRUE(t->Insert(3));
    EXPECT_EQ(Xs(*t), (std::vector<long double>{-2, 0, 0, 1, 2, 4, 5, 6, 8}));
    EXPECT_EQ(Ys(*t), (std::vector<long double>{80, 3, 0, 62, 93, -10, 28, 122, 162}));

    Fill(3);
    ASSERT_TRUE(t->Remove(1));
    EXPECT_EQ(Xs(*t), (std::vector<long double>{2, 3}));
    EXPECT_EQ(Ys(*t), (std::vector<long double>{-2, -3}));
}

TEST_F(PointTableTest, CountsStayWithinTwoAndAThousand) {
    // One below the maximum, so a single append reaches it and the next must fail.
    Fill(999);
    ASSERT_TRUE(t->Append());
    EXPECT_EQ(t->ParamCount, 1000);
    EXPECT_EQ(t->X(1000), 0);
    EXPECT_EQ(t->X(999), 999);
    // A refused edit returns false and leaves both the count and the rows as they were.
    EXPECT_FALSE(t->Append());
    EXPECT_FALSE(t->Insert(1));
    EXPECT_EQ(t->ParamCount, 1000);
    EXPECT_EQ(t->X(1), 1);

    Fill(2);
    EXPECT_FALSE(t->Remove(1));
    EXPECT_EQ(Xs(*t), (std::vector<long double>{1, 2}));
}

TEST_F(PointTableTest, ResetLeavesTwoZeroPointsAndZerosBeyond) {
    Fill(8);
    t->Reset();
    EXPECT_EQ(t->ParamCount, 2);
    // Goes past ParamCount on purpose: the rows out of use must be cleared too, not merely hidden
    // by the smaller count.
    for (int i = 1; i <= kMaxPoints; ++i) {
        ASSERT_EQ(t->X(i), 0) << i;
        ASSERT_EQ(t->Y(i), 0) << i;
    }
    // Both x values are now 0, which leaves room for a constant only.
    EXPECT_EQ(CoefLimit(*t), 1);
}

TEST(DegreeRules, CoefLimitCountsPointsThatDifferFromTheFirst) {
    struct Case {
        std::vector<long double> xs;
        int limit;
        int maxDegree;
    };
    std::vector<long double> distinct25;
    for (int i = 0; i < 25; ++i) distinct25.push_back(i);
    // The limit is one plus the number of points whose x differs from the first x; repeats among
    // the others still count. So {0, 1, 1, 1} gives 1 + 3 = 4 although it has two distinct values,
    // and {1, 1, 2, 3} gives 1 + 2 = 3. The degree is one less than the limit, but stops at 20.
    const Case cases[] = {
        {{-2, 0, 1, 2, 4, 5, 6, 8}, 8, 7},
        {{0, 0}, 1, 0},
        {{0, 1}, 2, 1},
        {{0, 1, 1, 1}, 4, 3},
        {{1, 1, 2, 3}, 3, 2},
        {distinct25, 25, 20},
    };
    auto t = std::make_unique<PointTable>();
    for (const Case& c : cases) {
        // The table is reused, so rows of a longer case remain behind a shorter one. After the
        // eight sample points, {0, 0} must still give 1, which shows that rows beyond ParamCount
        // are ignored.
        t->ParamCount = static_cast<int>(c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) t->SetX(static_cast<int>(i) + 1, c.xs[i]);
        EXPECT_EQ(CoefLimit(*t), c.limit);
        EXPECT_EQ(MaxOfferedDegree(c.limit), c.maxDegree);
    }
}

TEST(DegreeRules, ClampOnlyLowers) {
    auto t = std::make_unique<PointTable>();
    t->CoefCount = 6;
    // The calls build on each other: 6 drops to 4, a limit of 8 does not bring it back up, and 1
    // lowers it again.
    ClampCoefCount(*t, 4);
    EXPECT_EQ(t->CoefCount, 4);
    ClampCoefCount(*t, 8);
    EXPECT_EQ(t->CoefCount, 4);
    ClampCoefCount(*t, 1);
    EXPECT_EQ(t->CoefCount, 1);
}

// After a paste or an import the user's degree stays where the new points
// allow it, and a constant becomes a line once they allow one.
TEST(DegreeRules, NewPointsKeepTheDegreeTheyAllow) {
    const struct {
        int coefCount, limit, expected;
    } cases[] = {
        {6, 8, 6},  // the degree fits: kept
        {6, 4, 4},  // too high for the points: lowered
        {1, 2, 2},  // after New: a line as soon as the points allow it
        {1, 21, 2},  // ... never more than a line
        {1, 1, 1},  // every x the same: only a constant
        {6, 1, 1},  {2, 3, 2}, {21, 1000, 21},
    };
    auto t = std::make_unique<PointTable>();
    for (const auto& c : cases) {
        t->CoefCount = c.coefCount;
        // Only a count of 1 is ever raised, and then to 2 at most; {2, 3, 2} shows that a line
        // stays a line when more would be allowed.
        KeepDegreeForNewPoints(*t, c.limit);
        EXPECT_EQ(t->CoefCount, c.expected) << c.coefCount << " coefficients, limit " << c.limit;
    }
}

}  // namespace
