// An animated WebP picture of frames of equal size, for pictures of content
// that moves (a scrolling row).
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

namespace pavrix {

// The frames, each shown `frameMs` milliseconds, looping; lossless, and the
// same bytes for the same frames. Nothing when there are no frames, they
// differ in size or the encoder fails.
std::optional<QByteArray> AnimatedWebP(const std::vector<QImage>& frames, int frameMs);

}  // namespace pavrix
