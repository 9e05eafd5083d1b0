/*
 * Forwards drawing calls to the device surface after converting units to device pixels. Shapes are
 * converted by their edges, not their sizes, so neighbours that share an edge in units share it on
 * the device too. The pen colour is also remembered here, because a point that covers several
 * device pixels is drawn as a fill.
 */
#include "screen/ScaledSurface.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Converting a double outside int's range is undefined, so it is clamped first. At 1e9 the
// difference of two converted positions still fits an int.
int ClampToInt(double v) {
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

// A scale that is zero, negative, NaN or infinite becomes 1, so TextWidth can divide by it. The
// device is held by reference and must outlive this surface.
ScaledSurface::ScaledSurface(DrawSurface& device, double scale)
    : m_device(device), m_scale(scale > 0 && std::isfinite(scale) ? scale : 1.0) {}

int ScaledSurface::Device(int units) const { return ClampToInt(std::round(units * m_scale)); }

int ScaledSurface::DevicePen(int width) const {
    if (width <= 1) return 1;
    return std::max(1, ClampToInt(std::round(width * m_scale)));
}

int ScaledSurface::DevicePoints(int points) const { return std::max(1, ClampToInt(std::round(points * m_scale))); }

void ScaledSurface::Clear() { m_device.Clear(); }

void ScaledSurface::SetPen(Rgb colour, int width, PenStyle style) {
    m_penColour = colour;
    m_penStyle = style;
    m_device.SetPen(colour, DevicePen(width), style);
}

void ScaledSurface::DrawLine(int x1, int y1, int x2, int y2) {
    m_device.DrawLine(Device(x1), Device(y1), Device(x2), Device(y2));
}

void ScaledSurface::DrawPoint(int x, int y) {
    // A point covers its unit's square on the device.
    const int x0 = Device(x), y0 = Device(y);
    // At scale 1.5, unit 1 covers only pixel 2, while unit 2 covers pixels 3 and 4. Below scale 1
    // the difference can be 0, hence the minimum.
    const int size = std::max(1, Device(x + 1) - x0);
    if (size == 1) {
        m_device.DrawPoint(x0, y0);
        return;
    }
    m_device.FillRectangle(x0, y0, size, std::max(1, Device(y + 1) - y0), m_penColour);
}

void ScaledSurface::DrawRectangle(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The outline spans the device pixels of its units, so it meets the
    // ends of lines drawn along it (a hairline leaves out its end point).
    const int x0 = Device(x), y0 = Device(y);
    m_device.DrawRectangle(x0, y0, std::max(1, Device(x + width) - x0), std::max(1, Device(y + height) - y0));
}

void ScaledSurface::DrawEllipse(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const int x0 = Device(x), y0 = Device(y);
    m_device.DrawEllipse(x0, y0, std::max(1, Device(x + width) - x0), std::max(1, Device(y + height) - y0));
}

void ScaledSurface::FillRectangle(int x, int y, int width, int height, Rgb colour) {
    // Remembered even for an empty fill, so a later enlarged point takes the fill's colour unless
    // SetPen comes between.
    m_penColour = colour;
    m_penStyle = PenStyle::Solid;
    if (width <= 0 || height <= 0) {
        m_device.FillRectangle(Device(x), Device(y), 0, 0, colour);
        return;
    }
    const int x0 = Device(x), y0 = Device(y);
    // No minimum of one pixel here, so adjoining fills neither overlap nor leave a gap.
    m_device.FillRectangle(x0, y0, Device(x + width) - x0, Device(y + height) - y0, colour);
}

void ScaledSurface::SetFont(const FontSpec& font) {
    FontSpec onDevice = font;
    onDevice.pointSize = DevicePoints(font.pointSize);
    m_device.SetFont(onDevice);
}

void ScaledSurface::SetTextColour(Rgb colour) { m_device.SetTextColour(colour); }

void ScaledSurface::DrawText(const std::string& text, int x, int y) { m_device.DrawText(text, Device(x), Device(y)); }

int ScaledSurface::TextWidth(const std::string& text) {
    const int device = m_device.TextWidth(text);
    // Rounded up so text is not reported narrower than it is: 16 pixels at 1.5 give 11 units. The
    // 1e-9 stops division error from pushing an exact result up by one.
    return device <= 0 ? device : ClampToInt(std::ceil(device / m_scale - 1e-9));
}

std::uint64_t ScaledSurface::ScaledKey(std::uint64_t key) const {
    // The layer's own key takes the low 40 bits; the scale in thousandths
    // the bits above.
    const auto milli = static_cast<std::uint64_t>(std::llround(m_scale * 1000)) & 0xFFFFFF;
    // Scale 1.5 puts 1500 above bit 40, so the same layer at another scale gets another key.
    return key ^ (milli << 40);
}

bool ScaledSurface::RestoreLayer(std::uint64_t key) { return m_device.RestoreLayer(ScaledKey(key)); }

void ScaledSurface::KeepLayer(std::uint64_t key) { m_device.KeepLayer(ScaledKey(key)); }

}  // namespace qv
