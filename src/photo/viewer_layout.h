// Where the viewer draws a photograph: a landscape picture fills the 307 × 230 box at (24, 30);
// a portrait or square one is drawn narrowed to 172 × 230, 67 pixels further right.
#pragma once

namespace vartena::photo {

struct PhotoBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PhotoBox&, const PhotoBox&) = default;
};

inline constexpr PhotoBox kPhotoFrame{24, 30, 307, 230};

constexpr PhotoBox photoBoxFor(int pictureWidth, int pictureHeight) {
  if (pictureWidth > pictureHeight) return kPhotoFrame;
  return {kPhotoFrame.x + 67, kPhotoFrame.y, 172, kPhotoFrame.height};
}

}  // namespace vartena::photo
