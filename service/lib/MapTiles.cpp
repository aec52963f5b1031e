/*
 * Draws street-grid map tiles and writes them as PNG files without an image library. renderTile
 * maps each tile pixel to zoom-16 pixel coordinates and picks a colour from the block's hash and
 * its distance to the nearest street line. encodePng then writes the PNG signature, an IHDR chunk,
 * one IDAT chunk and IEND. The IDAT holds the zlib data from qCompress, and chunk frames each part
 * with a length and a CRC-32. The only shared state is the CRC table, which is built once on first
 * use.
 */
#include "MapTiles.h"

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace service::tiles {

namespace {

// The standard CRC-32 that PNG chunks carry. The table is filled once, by the static initialiser,
// and passing an earlier result as crc continues a running checksum.
std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register is inverted before and after the loop, as CRC-32 requires, so a default crc of
    // 0 starts a new checksum.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers big-endian, so the most significant byte goes first.
void put32(std::string& out, std::uint32_t value) {
    out.push_back(char(value >> 24));
    out.push_back(char(value >> 16));
    out.push_back(char(value >> 8));
    out.push_back(char(value));
}

// The length counts only the data, but the CRC covers the four type bytes plus the data. That is
// why both go into typed before the checksum is taken.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, std::uint32_t(data.size()));
    std::string typed(type, 4);
    typed += data;
    out += typed;
    put32(out, crc32(reinterpret_cast<const unsigned char*>(typed.data()), typed.size()));
}

// Scrambles a block's position into a number, the same for every tile that shows it.
std::uint32_t hashBlock(long long bx, long long by) {
    // Negative indexes wrap when cast to uint64, so the mix stays deterministic for any block.
    std::uint64_t h =
        std::uint64_t(bx) * 0x9e3779b97f4a7c15ull ^ std::uint64_t(by) * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
    return std::uint32_t(h);
}

}  // namespace

std::string encodePng(const unsigned char* rgb, int width, int height) {
    // The fixed eight-byte PNG signature.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    chunk(out, "IHDR", header);
    QByteArray raw;
    // Each row is its colour bytes plus a leading filter-type byte. A 256-pixel row takes 769
    // bytes, so a tile holds 196864 raw bytes before compression.
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0');  // no filter
        raw.append(reinterpret_cast<const char*>(rgb + std::size_t(y) * width * 3), width * 3);
    }
    // qCompress gives a zlib stream behind a four-byte length.
    const QByteArray zlib = qCompress(raw, 6).mid(4);
    chunk(out, "IDAT", zlib.toStdString());
    chunk(out, "IEND", std::string());
    return out;
}

std::optional<std::string> renderTile(int z, int x, int y) {
    // At zoom z there are 2^z tiles per axis. At z = 2, for example, only x and y from 0 to 3
    // exist.
    if (z < 0 || z > kMaxZoom) return std::nullopt;
    const long long count = 1LL << z;
    if (x < 0 || y < 0 || x >= count || y >= count) return std::nullopt;

    // The grid is laid out in pixels of zoom level 16: a street every 96 pixels (about
    // 200 m), a main road every eighth street.
    constexpr double kBlock = 96;
    // One tile pixel spans 2^(16-z) zoom-16 pixels: 4 at z = 14, 1 at z = 16 and 0.25 at z = 18.
    const double perPixel = std::exp2(16 - z);  // z16 pixels per tile pixel
    const double pxPerZ16 = 1.0 / perPixel;
    // These are half-widths of the streets in tile pixels. A minor street is 6 × 1 clamped to 5 at
    // z = 16, 1.5 at z = 14 and 0.75 at z = 13, and it is not drawn below z = 13. A main road is
    // 11 clamped to 9 at z = 16; at z = 12 it is 11/16, raised to 1, and it is not drawn below z =
    // 9.
    const double minorHalf = z >= 13 ? std::max(0.6, std::min(5.0, 6 * pxPerZ16)) : 0;
    const double majorHalf = z >= 9 ? std::max(1.0, std::min(9.0, 11 * pxPerZ16)) : 0;

    const unsigned char land[3] = {242, 239, 233}, park[3] = {205, 232, 192},
                        minor[3] = {255, 255, 255}, major[3] = {250, 214, 160},
                        water[3] = {170, 211, 223};
    std::vector<unsigned char> rgb(std::size_t(kTileSize) * kTileSize * 3);
    for (int py = 0; py < kTileSize; ++py) {
        // The + 0.5 samples the pixel's centre. by is the block row, and offY is the position
        // inside that block.
        const double gy = (double(y) * kTileSize + py + 0.5) * perPixel;
        const long long by = (long long)std::floor(gy / kBlock);
        const double offY = gy - by * kBlock;  // 0..kBlock within the block
        for (int px = 0; px < kTileSize; ++px) {
            const double gx = (double(x) * kTileSize + px + 0.5) * perPixel;
            const long long bx = (long long)std::floor(gx / kBlock);
            const double offX = gx - bx * kBlock;
            // Distance in tile pixels to the nearest street line.
            const double dx = std::min(offX, kBlock - offX) * pxPerZ16;
            const double dy = std::min(offY, kBlock - offY) * pxPerZ16;
            // This picks the grid line nearer to the pixel, which is the block's own left edge
            // when offX is in the first half and otherwise bx + 1. Every eighth line index is a
            // main road.
            const bool majorX = (offX < kBlock / 2 ? bx : bx + 1) % 8 == 0;
            const bool majorY = (offY < kBlock / 2 ? by : by + 1) % 8 == 0;
            const unsigned char* colour = land;
            // The fill depends only on the block, so a park or water block keeps its colour across
            // tiles and zoom levels.
            const std::uint32_t h = hashBlock(bx, by);
            if (h % 11 == 0)
                colour = park;
            else if (h % 37 == 1)
                colour = water;
            // Streets paint over the block fill, and main roads paint over minor streets. The > 0
            // tests keep a zero-width street from lighting pixels that lie exactly on the line.
            if ((dx <= minorHalf && minorHalf > 0) || (dy <= minorHalf && minorHalf > 0))
                colour = minor;
            if ((majorX && dx <= majorHalf && majorHalf > 0) ||
                (majorY && dy <= majorHalf && majorHalf > 0))
                colour = major;
            // rgb is row-major with three bytes per pixel, the top row first, as encodePng
            // expects.
            unsigned char* out = &rgb[(std::size_t(py) * kTileSize + px) * 3];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
        }
    }
    return encodePng(rgb.data(), kTileSize, kTileSize);
}

}  // namespace service::tiles
