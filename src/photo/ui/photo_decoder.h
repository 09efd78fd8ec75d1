// Decoding a photograph's bytes for the viewer with Qt's JPEG reader. A large picture is decoded
// scaled down to the size it is shown at, so that it never meets the reader's memory limit; a
// damaged one simply gives no image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vartena::photo::ui {

struct DecodedPhoto {
  QImage image;        // null when the bytes could not be decoded
  QSize originalSize;  // of the picture as stored (invalid when unknown)
};

// bytes: the photograph from its first byte; fit: the box it will be drawn into.
DecodedPhoto decodePhoto(const QByteArray& bytes, QSize fit);

}  // namespace vartena::photo::ui
