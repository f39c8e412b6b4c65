/*
 * Encodes equally sized images into one looping lossless WebP held in memory: each frame is
 * converted, imported into a picture and added to one encoder under a running timestamp, then the
 * assembled result is copied out.
 */
#include "pages/animated_webp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace pavrix {

namespace {

struct EncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

}  // namespace

std::optional<QByteArray> AnimatedWebP(const std::vector<QImage>& frames, int frameMs) {
    if (frames.empty()) {
        return std::nullopt;
    }
    const QSize size = frames.front().size();
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) {
        return std::nullopt;
    }
    // Zero means endless looping.
    options.anim_params.loop_count = 0;
    config.lossless = 1;
    config.thread_level = 0;  // one thread: the same bytes every time
    const std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder(
        WebPAnimEncoderNew(size.width(), size.height(), &options));
    if (!encoder) {
        return std::nullopt;
    }
    // Start time of the next frame: three frames of 40 ms start at 0, 40 and 80, leaving 120 as
    // the end.
    int timestamp = 0;
    for (const QImage& frame : frames) {
        if (frame.size() != size) {
            return std::nullopt;
        }
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            return std::nullopt;
        }
        // Must precede the import, which then fills ARGB samples; YUV would lose colour.
        picture.use_argb = 1;
        picture.width = size.width();
        picture.height = size.height();
        const bool added =
            WebPPictureImportRGBA(&picture, rgba.constBits(), int(rgba.bytesPerLine())) &&
            WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        // Freed before the result is checked, so a failed add does not leak the imported pixels.
        WebPPictureFree(&picture);
        if (!added) {
            return std::nullopt;
        }
        timestamp += frameMs;
    }
    WebPData data;
    WebPDataInit(&data);
    // The null frame marks the end time, which gives the last frame its duration.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data)) {
        return std::nullopt;
    }
    // QByteArray makes its own copy, so the encoder's buffer can be released next.
    QByteArray bytes(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    return bytes;
}

}  // namespace pavrix
