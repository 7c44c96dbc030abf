// The glow's blur against the plain definition: each byte the mean, rounded
// down, of the 2r + 1 around it along the row, then down the column, the
// edge bytes standing in for those beyond the edge.
#include "BoxBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

std::vector<uchar> plainBlur(std::vector<uchar> a, int w, int h, int r, int passes)
{
    const auto at = [&](const std::vector<uchar>& v, int x, int y) {
        return int(v[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))]);
    };
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<uchar> rows(a.size()), cols(a.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int i = -r; i <= r; ++i)
                    sum += at(a, x + i, y);
                rows[size_t(y * w + x)] = uchar(sum / (2 * r + 1));
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int i = -r; i <= r; ++i)
                    sum += at(rows, x, y + i);
                cols[size_t(y * w + x)] = uchar(sum / (2 * r + 1));
            }
        a = cols;
    }
    return a;
}

} // namespace

TEST(BoxBlur, GivesThePlainMeanOfEachBoxAtEverySizeAndRadius)
{
    struct Case {
        int w, h, r, passes;
    };
    // Radii wider than the picture lean on the edge bytes throughout.
    for (const Case c : {Case{1, 1, 1, 1}, Case{7, 5, 1, 1}, Case{40, 30, 3, 3}, Case{33, 9, 12, 3},
                         Case{5, 40, 11, 2}, Case{64, 64, 22, 3}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " radius " << c.r << ", " << c.passes << " passes");
        std::vector<uchar> alpha(size_t(c.w * c.h));
        for (int i = 0; i < int(alpha.size()); ++i) // text-like: runs of full and empty with some edges
            alpha[size_t(i)] = (i * 7919) % 13 < 5 ? 255 : uchar((i * 31) % 3 == 0 ? (i * 97) % 256 : 0);
        const std::vector<uchar> expected = plainBlur(alpha, c.w, c.h, c.r, c.passes);
        platform::boxBlur(alpha, c.w, c.h, c.r, c.passes);
        EXPECT_EQ(alpha, expected);
    }
}

TEST(BoxBlur, BuffersKeptFromPictureToPictureGiveTheSameBlur)
{
    // One caller's two buffers through pictures larger and smaller than the last:
    // what a larger one left behind must not reach a smaller one's result.
    std::vector<uchar> alpha, spare;
    int seed = 1;
    for (const auto [w, h, r] : {std::tuple{64, 48, 9}, std::tuple{20, 10, 3}, std::tuple{64, 48, 4},
                                 std::tuple{70, 50, 12}, std::tuple{3, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " radius " << r);
        alpha.resize(size_t(w * h));
        for (int i = 0; i < int(alpha.size()); ++i)
            alpha[size_t(i)] = (i * 7919 + seed) % 11 < 4 ? 255 : uchar((i * 53 + seed) % 256);
        seed += 17;
        const std::vector<uchar> expected = plainBlur(alpha, w, h, r, 3);
        platform::boxBlur(alpha, w, h, r, 3, spare);
        EXPECT_EQ(alpha, expected);
    }
}
