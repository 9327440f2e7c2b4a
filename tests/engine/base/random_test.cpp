/*
 * Checks that a seed fixes the sequence and that uniformInt includes both of its ends.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    eng::random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) first.push_back(eng::random::uniformInt(1, 3));
    eng::random::seed(42);
    // Indexed by the value drawn, so slot 0 stays unused; the asserts below guard the index.
    int seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        const int v = eng::random::uniformInt(1, 3);
        EXPECT_EQ(v, first[static_cast<size_t>(i)]);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        ++seen[v];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_EQ(eng::random::uniformInt(5, 5), 5);
}
