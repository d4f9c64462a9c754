/*
 * Checks NearestColours against plain sorting: a small hand-made list fixes the order, the limit
 * and the handling of ties, then larger lists are compared with every difference computed by
 * DeltaE00 and stably sorted. FullPass is the reference for the random palette, where eligibility
 * filters and several counts are tried on the same colours. Positions always refer to the full
 * list, also when a filter leaves colours out.
 */
#include "nearest_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace tool {
namespace {

TEST(NearestColours, NearestFirstTiesInListOrderAndNoMoreThanAsked) {
    const std::vector<Lab> labs = {{50, 0, 0}, {60, 0, 0}, {51, 0, 0}, {49, 0, 0}, {90, 0, 0}};
    const Lab query = {50, 0, 0};
    std::vector<NearColour> nearest = NearestColours(labs, query, 3);
    ASSERT_EQ(nearest.size(), 3u);
    EXPECT_EQ(nearest[0].position, 0u);
    EXPECT_DOUBLE_EQ(nearest[0].deltaE, 0.0);
    // Lightness 51 and 49 are both one step from 50, so the loop checks only that differences
    // never fall and belong to their positions, not which of positions 2 and 3 comes first.
    for (size_t i = 1; i < nearest.size(); ++i) {
        EXPECT_LE(nearest[i - 1].deltaE, nearest[i].deltaE);
        EXPECT_DOUBLE_EQ(nearest[i].deltaE, DeltaE00(labs[nearest[i].position], query));
    }
    // Asking for more than the list holds gives the whole list: 10 asked of 5 gives 5.
    EXPECT_EQ(NearestColours(labs, query, 10).size(), labs.size());
    EXPECT_TRUE(NearestColours({}, query, 5).empty());

    // With three equal colours and two asked, the earliest positions must stay and the last one
    // drop out.
    const std::vector<Lab> same = {{20, 5, 5}, {20, 5, 5}, {20, 5, 5}};
    std::vector<NearColour> tied = NearestColours(same, query, 2);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0].position, 0u);
    EXPECT_EQ(tied[1].position, 1u);
}

TEST(NearestColours, AgreesWithSortingAllDifferences) {
    std::vector<Lab> labs;
    // The steps spread the colours without repeating one within 500 entries; i = 1 gives L 37, a
    // -89, b -73.
    for (int i = 0; i < 500; ++i)
        labs.push_back({(i * 37) % 100 * 1.0, (i * 11) % 200 - 100.0, (i * 7) % 160 - 80.0});
    const Lab query = {40, 20, -10};
    std::vector<NearColour> all;
    for (size_t i = 0; i < labs.size(); ++i) all.push_back({i, DeltaE00(labs[i], query)});
    // The stable sort keeps equal differences in list order, which the position checks below
    // depend on.
    std::stable_sort(all.begin(), all.end(),
                     [](const NearColour& a, const NearColour& b) { return a.deltaE < b.deltaE; });
    std::vector<NearColour> nearest = NearestColours(labs, query, 7);
    ASSERT_EQ(nearest.size(), 7u);
    for (size_t i = 0; i < nearest.size(); ++i) EXPECT_EQ(nearest[i].position, all[i].position) << i;
}

// Every colour's difference computed and sorted: what the bounded search
// must give, ties in list order.
std::vector<NearColour> FullPass(const std::vector<Lab>& labs, const Lab& query, size_t count,
                                 const std::vector<bool>& eligible) {
    std::vector<NearColour> all;
    for (size_t i = 0; i < labs.size(); ++i) {
        // The index stored is the one in labs, not the one among the eligible colours.
        if (eligible[i]) all.push_back({i, DeltaE00(labs[i], query)});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const NearColour& a, const NearColour& b) { return a.deltaE < b.deltaE; });
    // Only ever shortens: growing to count would add made-up entries.
    all.resize(std::min(all.size(), count));
    return all;
}

TEST(NearestColours, BoundedSearchGivesTheFullPassOnARandomPalette) {
    // A fixed seed repeats the same palette, queries and filters on each run, so a failure can be
    // reproduced.
    std::mt19937 random(20270102);
    LabConverter converter;
    // sRGB colours as records hold them, many repeated, and Lab values
    // beyond sRGB's gamut, as lab: questions may give.
    std::vector<Lab> labs;
    for (int i = 0; i < 3000; ++i) {
        // Every third colour is drawn from just 64 values, which differ in the lowest byte alone,
        // so 1000 draws must repeat and produce ties; the others range over all 24 bits.
        const unsigned rgb = static_cast<unsigned>(random() % (i % 3 == 0 ? 64u : 1u << 24));
        labs.push_back(converter.LabOf(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                                       static_cast<std::uint8_t>(rgb >> 16)));
    }
    std::uniform_real_distribution<double> lightness(0, 100), axis(-128, 127);
    for (int i = 0; i < 300; ++i) labs.push_back({lightness(random), axis(random), axis(random)});
    // Black, white, a far corner, and two colours from the list itself, one converted and one free
    // Lab value, whose smallest difference is zero.
    std::vector<Lab> queries = {{0, 0, 0}, {100, 0, 0}, {50, 127, -128}, labs[5], labs[3001]};
    for (int i = 0; i < 40; ++i) queries.push_back({lightness(random), axis(random), axis(random)});
    // 3300 is the whole list (3000 + 300), so nothing may be cut; one in 400 leaves about 8
    // eligible colours, usually fewer than the 20 asked for.
    const struct {
        size_t count;
        int eligibleOneIn;  // 1: every colour
    } cases[] = {{1, 1}, {5, 1}, {50, 1}, {5, 7}, {20, 400}, {3300, 1}};
    for (const auto& c : cases) {
        std::vector<bool> eligible(labs.size());
        // Drawn once for each case and shared by its queries; a remainder by 1 is always 0, which
        // makes every colour eligible.
        for (size_t i = 0; i < labs.size(); ++i) eligible[i] = random() % c.eligibleOneIn == 0;
        for (const Lab& query : queries) {
            SCOPED_TRACE(testing::Message() << "count " << c.count << ", one in " << c.eligibleOneIn
                                            << ", query " << query.L << " " << query.a << " " << query.b);
            const std::vector<NearColour> expected = FullPass(labs, query, c.count, eligible);
            const std::vector<NearColour> found =
                NearestColours(labs, query, c.count, [&](size_t i) { return eligible[i]; });
            ASSERT_EQ(found.size(), expected.size());
            for (size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].position, expected[i].position) << i;
                // Compared without tolerance: the search must report exactly the value that
                // DeltaE00 gives in FullPass.
                EXPECT_EQ(found[i].deltaE, expected[i].deltaE) << i;
            }
        }
    }
}

}  // namespace
}  // namespace tool
