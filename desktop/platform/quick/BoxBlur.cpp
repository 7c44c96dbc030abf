#include "BoxBlur.h"

#include <algorithm>

namespace platform {

namespace {

// sum / (2r + 1) for every sum a box of 2r + 1 bytes can have, looked up:
// a division per pixel and pass cost most of a tile's drawing.
std::vector<uchar> quotients(int r)
{
    const int div = 2 * r + 1;
    std::vector<uchar> q(size_t(255 * div + 1));
    for (int sum = 0; sum < int(q.size()); ++sum)
        q[size_t(sum)] = uchar(sum / div);
    return q;
}

void blurRows(uchar* data, int w, int h, int r, const std::vector<uchar>& quotient, std::vector<uchar>& line)
{
    line.resize(size_t(w));
    for (int y = 0; y < h; ++y) {
        uchar* row = data + size_t(y) * size_t(w);
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += row[std::clamp(i, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            line[size_t(x)] = quotient[size_t(sum)];
            sum += row[std::min(x + r + 1, w - 1)] - row[std::max(x - r, 0)];
        }
        std::copy(line.begin(), line.end(), row);
    }
}

// Down each column, a row at a time (the columns' running sums side by
// side, which reads memory in order), from `data` into `out`.
void blurColumns(const uchar* data, uchar* out, int w, int h, int r, const std::vector<uchar>& quotient,
                 std::vector<int>& sums)
{
    const auto row = [&](int y) { return data + size_t(y) * size_t(w); };
    sums.assign(size_t(w), 0);
    for (int i = -r; i <= r; ++i) {
        const uchar* from = row(std::clamp(i, 0, h - 1));
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += from[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* to = out + size_t(y) * size_t(w);
        const uchar* entering = row(std::min(y + r + 1, h - 1));
        const uchar* leaving = row(std::max(y - r, 0));
        for (int x = 0; x < w; ++x) {
            to[x] = quotient[size_t(sums[size_t(x)])];
            sums[size_t(x)] += entering[x] - leaving[x];
        }
    }
}

} // namespace

void boxBlur(std::vector<uchar>& alpha, int width, int height, int radius, int passes)
{
    std::vector<uchar> spare;
    boxBlur(alpha, width, height, radius, passes, spare);
}

void boxBlur(std::vector<uchar>& alpha, int width, int height, int radius, int passes, std::vector<uchar>& blurred)
{
    if (width <= 0 || height <= 0 || radius <= 0 || alpha.size() < size_t(width) * size_t(height))
        return;
    const std::vector<uchar> quotient = quotients(radius);
    blurred.resize(alpha.size());
    std::vector<uchar> line;
    std::vector<int> sums;
    for (int pass = 0; pass < passes; ++pass) {
        blurRows(alpha.data(), width, height, radius, quotient, line);
        blurColumns(alpha.data(), blurred.data(), width, height, radius, quotient, sums);
        alpha.swap(blurred);
    }
}

} // namespace platform
