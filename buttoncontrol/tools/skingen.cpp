// SPDX-License-Identifier: MIT
// Writes the button skin and the toolbox picture from the colours of the
// five looks, so the committed bitmaps can be rebuilt and checked:
//
//   qvcmd_skingen <directory>
//
// skin.pic    the skin as a picture stream: "lt\0\0", the bitmap's length
//             (32-bit little endian), then a 90 x 21, 8-bit palettised BMP
//             of 3010 bytes holding five 18 x 21 cells side by side;
// toolbox.bmp a 16 x 15, 24-bit miniature of the normal face.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return { lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b) };
}

constexpr int kCellWidth = 18;
constexpr int kCellHeight = 21;
constexpr int kCells = 5;

// Colours of the looks.
constexpr Rgb kFrameBlue{ 0, 60, 116 };
constexpr Rgb kFrameGrey{ 201, 199, 186 };
constexpr Rgb kOutsideBeige{ 236, 233, 216 };
constexpr Rgb kOutsideWhite{ 255, 255, 255 };
constexpr Rgb kFaceTop{ 253, 253, 251 };
constexpr Rgb kFaceBottom{ 236, 235, 228 };
constexpr Rgb kPressedTop{ 222, 219, 206 };
constexpr Rgb kPressedBottom{ 243, 242, 236 };
constexpr Rgb kDisabledFace{ 245, 244, 234 };
constexpr Rgb kHoverTop{ 255, 240, 207 };
constexpr Rgb kHoverBottom{ 229, 151, 0 };
constexpr Rgb kDefaultTop{ 206, 231, 255 };
constexpr Rgb kDefaultBottom{ 105, 130, 238 };

struct Look {
    Rgb frame;
    Rgb outside;
    Rgb faceTop, faceBottom;
    bool innerFrame = false;
    Rgb innerTop{}, innerBottom{};
};

const std::array<Look, kCells> kLooks{ {
    { kFrameBlue, kOutsideBeige, kFaceTop, kFaceBottom },                                    // normal
    { kFrameBlue, kOutsideBeige, kPressedTop, kPressedBottom },                              // pressed
    { kFrameGrey, kOutsideWhite, kDisabledFace, kDisabledFace },                             // disabled
    { kFrameBlue, kOutsideBeige, kFaceTop, kFaceBottom, true, kHoverTop, kHoverBottom },     // hover
    { kFrameBlue, kOutsideBeige, kFaceTop, kFaceBottom, true, kDefaultTop, kDefaultBottom }, // default
} };

// Ring of a pixel counted inwards from the cell's border, the corners cut
// round: -1 outside the corner, 0 the frame, 1 and 2 the inner frame, 3 and
// more the face.
int ring(int x, int y, int width, int height)
{
    const int dx = std::min(x, width - 1 - x);
    const int dy = std::min(y, height - 1 - y);
    if (dx + dy < 2)
        return -1;
    return std::min({ dx, dy, dx + dy - 2 });
}

// How much of the frame colour a pixel on the rounded corner's rim takes:
// the corner pixel and its two neighbours lie mostly outside the curve, the
// next two mostly on it.
double frameCover(int x, int y, int width, int height)
{
    const int dx = std::min(x, width - 1 - x);
    const int dy = std::min(y, height - 1 - y);
    if (dx + dy == 0)
        return 0.0;
    if (dx + dy == 1)
        return 0.3;
    if (dx + dy == 2 && std::min(dx, dy) == 0)
        return 0.75;
    return 1.0;
}

Rgb lookPixel(const Look& look, int x, int y, int width, int height)
{
    // Gradients run from the first row inside the frame to the last, so
    // both end colours appear exactly.
    const double t = std::clamp(static_cast<double>(y - 1) / (height - 3), 0.0, 1.0);
    const int r = ring(x, y, width, height);
    if (r <= 0)
        return mix(look.outside, look.frame, frameCover(x, y, width, height));
    if (look.innerFrame && r <= 2)
        return mix(look.innerTop, look.innerBottom, t);
    return mix(look.faceTop, look.faceBottom, t);
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// BITMAPFILEHEADER + BITMAPINFOHEADER; rows are stored bottom-up.
void putHeaders(std::vector<std::uint8_t>& out, int width, int height, int bitCount, std::uint32_t paletteBytes,
                std::uint32_t pixelBytes)
{
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bitCount));
    put32(out, 0); // uncompressed
    put32(out, pixelBytes);
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, bitCount == 8 ? 256 : 0);
    put32(out, 0);
}

std::vector<std::uint8_t> skinBitmap()
{
    constexpr int width = kCellWidth * kCells;
    constexpr int height = kCellHeight;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c =
                lookPixel(kLooks[static_cast<std::size_t>(x / kCellWidth)], x % kCellWidth, y, kCellWidth, kCellHeight);
            auto it = std::find(palette.begin(), palette.end(), c);
            if (it == palette.end()) {
                if (palette.size() == 256)
                    throw std::runtime_error("the skin needs more than 256 colours");
                palette.push_back(c);
                it = palette.end() - 1;
            }
            indices[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(it - palette.begin());
        }
    }
    palette.resize(256);

    constexpr int stride = (width + 3) / 4 * 4;
    std::vector<std::uint8_t> out;
    putHeaders(out, width, height, 8, 256 * 4, stride * height);
    for (const Rgb& c : palette) {
        out.push_back(static_cast<std::uint8_t>(c.b));
        out.push_back(static_cast<std::uint8_t>(c.g));
        out.push_back(static_cast<std::uint8_t>(c.r));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x)
            out.push_back(x < width ? indices[static_cast<std::size_t>(y * width + x)] : 0);
    }
    return out;
}

std::vector<std::uint8_t> toolboxBitmap()
{
    constexpr int width = 16;
    constexpr int height = 15;
    const Look miniature{ kFrameBlue, kOutsideBeige, { 255, 255, 255 }, { 255, 255, 255 } };
    constexpr int stride = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> out;
    putHeaders(out, width, height, 24, 0, stride * height);
    for (int y = height - 1; y >= 0; --y) {
        int written = 0;
        for (int x = 0; x < width; ++x) {
            const Rgb c = lookPixel(miniature, x, y, width, height);
            out.push_back(static_cast<std::uint8_t>(c.b));
            out.push_back(static_cast<std::uint8_t>(c.g));
            out.push_back(static_cast<std::uint8_t>(c.r));
            written += 3;
        }
        for (; written < stride; ++written)
            out.push_back(0);
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qvcmd_skingen <directory>\n";
        return 2;
    }
    try {
        const std::string dir = argv[1];
        const std::vector<std::uint8_t> skin = skinBitmap();
        if (skin.size() != 3010)
            throw std::runtime_error("the skin bitmap is " + std::to_string(skin.size()) + " bytes, not 3010");
        std::vector<std::uint8_t> stream{ 'l', 't', 0, 0 };
        put32(stream, static_cast<std::uint32_t>(skin.size()));
        stream.insert(stream.end(), skin.begin(), skin.end());
        writeFile(dir + "/skin.pic", stream);
        writeFile(dir + "/toolbox.bmp", toolboxBitmap());
    } catch (const std::exception& e) {
        std::cerr << "qvcmd_skingen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
