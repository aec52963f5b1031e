#pragma once
// Generated map tiles for "/tiles/{z}/{x}/{y}.png": 256 x 256 PNG pictures of a street
// grid (minor streets, main roads every eighth street, the odd park) that join up across
// tiles and zoom levels, so the app's map has something real to draw in tests and the tour.
#include <optional>
#include <string>

namespace service::tiles {

constexpr int kTileSize = 256;
constexpr int kMaxZoom = 19;

// The PNG of a tile, or nothing when z, x or y lie outside the world.
std::optional<std::string> renderTile(int z, int x, int y);

// A PNG of RGB rows (width * height * 3 bytes, top row first).
std::string encodePng(const unsigned char* rgb, int width, int height);

}  // namespace service::tiles
