#include "nearest_colours.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tool {
namespace {

TEST(NearestColours, NearestFirstTiesInListOrderAndNoMoreThanAsked) {
    const std::vector<Lab> labs = {{50, 0, 0}, {60, 0, 0}, {51, 0, 0}, {49, 0, 0}, {90, 0, 0}};
    const Lab query = {50, 0, 0};
    std::vector<NearColour> nearest = NearestColours(labs, query, 3);
    ASSERT_EQ(nearest.size(), 3u);
    EXPECT_EQ(nearest[0].position, 0u);
    EXPECT_DOUBLE_EQ(nearest[0].deltaE, 0.0);
    for (size_t i = 1; i < nearest.size(); ++i) {
        EXPECT_LE(nearest[i - 1].deltaE, nearest[i].deltaE);
        EXPECT_DOUBLE_EQ(nearest[i].deltaE, DeltaE00(labs[nearest[i].position], query));
    }
    EXPECT_EQ(NearestColours(labs, query, 10).size(), labs.size());
    EXPECT_TRUE(NearestColours({}, query, 5).empty());

    const std::vector<Lab> same = {{20, 5, 5}, {20, 5, 5}, {20, 5, 5}};
    std::vector<NearColour> tied = NearestColours(same, query, 2);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0].position, 0u);
    EXPECT_EQ(tied[1].position, 1u);
}

TEST(NearestColours, AgreesWithSortingAllDifferences) {
    std::vector<Lab> labs;
    for (int i = 0; i < 500; ++i)
        labs.push_back({(i * 37) % 100 * 1.0, (i * 11) % 200 - 100.0, (i * 7) % 160 - 80.0});
    const Lab query = {40, 20, -10};
    std::vector<NearColour> all;
    for (size_t i = 0; i < labs.size(); ++i) all.push_back({i, DeltaE00(labs[i], query)});
    std::stable_sort(all.begin(), all.end(),
                     [](const NearColour& a, const NearColour& b) { return a.deltaE < b.deltaE; });
    std::vector<NearColour> nearest = NearestColours(labs, query, 7);
    ASSERT_EQ(nearest.size(), 7u);
    for (size_t i = 0; i < nearest.size(); ++i) EXPECT_EQ(nearest[i].position, all[i].position) << i;
}

}  // namespace
}  // namespace tool
