#pragma once
// A drawing surface in screen units over one in device pixels: every
// position is multiplied by the scale, a 1-pixel pen stays one device pixel
// (the graticule and the markers stay hairlines), wider pens and fonts grow
// with the scale (texts are laid out at their size on the device, not
// magnified), and widths measured on the device come back in units. The
// kept layer is kept per scale, so a new size draws the graticule anew.
#include <cstdint>

#include "screen/DrawSurface.h"

namespace qv {

class ScaledSurface : public DrawSurface {
public:
    ScaledSurface(DrawSurface& device, double scale);

    void Clear() override;
    void SetPen(Rgb colour, int width, PenStyle style) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawEllipse(int x, int y, int width, int height) override;
    void FillRectangle(int x, int y, int width, int height, Rgb colour) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColour(Rgb colour) override;
    void DrawText(const std::string& text, int x, int y) override;
    int TextWidth(const std::string& text) override;
    bool RestoreLayer(std::uint64_t key) override;
    void KeepLayer(std::uint64_t key) override;

    // A screen unit's position on the device.
    int Device(int units) const;
    // A pen of `width` units on the device: 1 stays 1.
    int DevicePen(int width) const;
    // A font's size on the device.
    int DevicePoints(int points) const;

private:
    std::uint64_t ScaledKey(std::uint64_t key) const;

    DrawSurface& m_device;
    double m_scale;
    Rgb m_penColour;
    PenStyle m_penStyle = PenStyle::Solid;
};

}  // namespace qv
