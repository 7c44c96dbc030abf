#pragma once
// A glow's blur: box blurs of a picture's alpha, along the rows then down
// the columns, `passes` times (three approach a Gaussian).
//
//   boxBlur(alpha, width, height, radius, 3);
//
// Each output byte is the mean, rounded down, of the 2r + 1 bytes around
// it, the edge bytes standing in for those beyond the edge.

#include <QtGlobal>

#include <vector>

namespace platform {

void boxBlur(std::vector<uchar>& alpha, int width, int height, int radius, int passes);
// The same, with `spare` as the pass's other buffer: a caller that blurs many
// pictures keeps both and nothing is allocated once they are large enough.
void boxBlur(std::vector<uchar>& alpha, int width, int height, int radius, int passes, std::vector<uchar>& spare);

} // namespace platform
