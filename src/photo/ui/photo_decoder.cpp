/*
 * Decodes JPEG bytes into an image no larger than twice the display box, and reports the stored
 * size separately because the image may be smaller.
 */
#include "photo/ui/photo_decoder.h"

#include <QBuffer>
#include <QImageReader>

namespace vartena::photo::ui {

DecodedPhoto decodePhoto(const QByteArray& bytes, QSize fit) {
  DecodedPhoto out;
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return out;
  QImageReader reader(&buffer, "jpeg");
  out.originalSize = reader.size();
  // Twice the box, for a smooth picture; the reader scales while it decodes.
  const QSize target = fit * 2;
  // A picture of 4000 x 3000 for a box of 300 x 225 is read at 600 x 450; one that fits is read
  // unscaled.
  if (out.originalSize.isValid() && (out.originalSize.width() > target.width() || out.originalSize.height() > target.height()))
    reader.setScaledSize(out.originalSize.scaled(target, Qt::KeepAspectRatio));
  out.image = reader.read();
  // No scaling was set in this case, so the image has its stored size.
  if (!out.originalSize.isValid() && !out.image.isNull()) out.originalSize = out.image.size();
  return out;
}

}  // namespace vartena::photo::ui
