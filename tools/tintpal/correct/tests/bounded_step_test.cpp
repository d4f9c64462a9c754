// The bounded least-squares step on Jacobians whose answers are known.
#include "bounded_step.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tool {
namespace {

// The size check returns from this helper on a mismatch, so the loop never indexes past the
// shorter list; the calling test goes on with its next case.
void ExpectInks(const Inks& got, const Inks& wanted, double tolerance, const std::string& context) {
    ASSERT_EQ(got.size(), wanted.size()) << context;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], wanted[i], tolerance) << context << ", ink " << i;
}

TEST(InkLimits, ProjectsOntoTheBoxAndTheTotal) {
    // In the third case the total is 600, 150 over the limit, so three inks give up 50 each and
    // the one at 0 gives nothing. In the last the excess is 110: the ink at 10 can give only 10,
    // and the other two share the remaining 100.
    struct Case {
        const char* what;
        Inks recipe;
        double limit;
        Inks within;
    } cases[] = {
        {"inside stays", {10, 20, 30, 40}, 400, {10, 20, 30, 40}},
        {"each ink clamped", {-5, 300, 30, 40}, 1020, {0, 255, 30, 40}},
        {"over the total: the same taken from each", {200, 200, 200, 0}, 450, {150, 150, 150, 0}},
        {"an ink that reaches 0 stays there", {250, 250, 10, 0}, 400, {200, 200, 0, 0}},
    };
    for (const Case& c : cases) ExpectInks(WithinInkLimits(c.recipe, c.limit), c.within, 1e-6, c.what);
}

// Four inks for three coordinates leave a whole line of exact answers, so the test needs a rule to
// pick one: the step with the smallest sum of squares.
TEST(BoundedStep, FourInksForThreeCoordinatesTakeTheSmallestChange) {
    const InkJacobian jacobian = {
        {{-0.2, 0.1, 0.0}}, {{-0.1, 0.3, -0.05}}, {{0.0, -0.05, 0.35}}, {{-0.3, 0, 0}}};
    const std::array<double, 3> wanted = {-3, 2, 4};
    const Inks from = {100, 100, 100, 100};
    // The least-norm answer J' (J J')^-1 wanted, from the 3x3 normal matrix.
    double m[3][3] = {};
    // Each ink adds the outer product of its own column, which builds J J' without storing J as a
    // matrix.
    for (const auto& column : jacobian)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] += column[r] * column[c];
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inverse[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cyclic indices give each cofactor its sign without a separate factor, and taking
            // the rows from c and the columns from r transposes them, as the inverse needs.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    double lambda[3] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) lambda[r] += inverse[r][c] * wanted[c];
    Inks expected(4);
    // Maps lambda back through each ink's column. The result is about 105, 107, 112, 104, well
    // inside 0..255, and the limit of 1020 is 4 * 255, so no bound alters the least-norm answer.
    for (size_t i = 0; i < 4; ++i) {
        expected[i] = from[i];
        for (int k = 0; k < 3; ++k) expected[i] += jacobian[i][k] * lambda[k];
    }
    ExpectInks(BoundedStep(jacobian, wanted, from, 1020), expected, 0.05, "least-norm step");
}

TEST(BoundedStep, StaysWithinTheLimits) {
    // One ink per coordinate: the step wanted is known, and the limits cut it.
    const InkJacobian identity = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
    // With the identity, the unbounded answer is simply from + wanted. The limit 765 is 3 * 255
    // and cannot bind; in the last case the step would total 360 against 330, so each ink loses
    // 10.
    struct Case {
        const char* what;
        Inks from;
        std::array<double, 3> wanted;
        double limit;
        Inks expected;
    } cases[] = {
        {"free", {100, 100, 100}, {10, -20, 5}, 765, {110, 80, 105}},
        {"an ink at 255", {250, 100, 100}, {10, 0, 0}, 765, {255, 100, 100}},
        {"an ink at 0", {5, 100, 100}, {-10, 3, 0}, 765, {0, 103, 100}},
        {"the total limit", {100, 100, 100}, {20, 20, 20}, 330, {110, 110, 110}},
    };
    for (const Case& c : cases) {
        const Inks got = BoundedStep(identity, c.wanted, c.from, c.limit);
        ExpectInks(got, c.expected, 0.01, c.what);
        // The recipe may be off by 0.01, but the total may pass the limit only by rounding error.
        EXPECT_LE(std::accumulate(got.begin(), got.end(), 0.0), c.limit + 1e-9) << c.what;
    }
}

}  // namespace
}  // namespace tool
