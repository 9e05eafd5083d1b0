#pragma once
// Which part of a log the analyser's plot shows: the first sample at the
// left edge and the samples per pixel column, with the zoom and pan moves of
// the wheel, a drag and the keys. Kept between the whole log (nothing can be
// zoomed out further) and kMaxPixelsPerSample pixels a sample (single
// samples stand apart). Toolkit-free.
#include <cstddef>

namespace qv {

class ViewWindow {
public:
    static constexpr double kMaxPixelsPerSample = 64.0;

    // A new log or plot width: the whole log again.
    void Reset(std::size_t count, int width);
    // A new plot width keeps the left edge and the scale where they can.
    void SetWidth(int width);

    void ShowAll();
    // factor > 1 zooms in, keeping the sample under pixel where it is.
    void ZoomAt(double pixel, double factor);
    // Moves the picture by pixels (positive: the picture moves right, so
    // earlier samples come into view).
    void PanPixels(double pixels);
    void ShowStart();
    void ShowEnd();
    // Centres sample on the plot, the scale kept.
    void CentreOn(double sample);

    std::size_t Count() const { return m_count; }
    int Width() const { return m_width; }
    double First() const { return m_first; }
    double SamplesPerPixel() const { return m_samplesPerPixel; }
    double SampleAt(double pixel) const { return m_first + pixel * m_samplesPerPixel; }
    double PixelOf(double sample) const { return (sample - m_first) / m_samplesPerPixel; }
    // The samples that touch the plot: [VisibleBegin, VisibleEnd).
    std::size_t VisibleBegin() const;
    std::size_t VisibleEnd() const;
    bool ShowsAll() const { return m_samplesPerPixel >= WholeScale(); }
    bool AtFinest() const { return m_samplesPerPixel <= FinestScale(); }

private:
    double WholeScale() const;
    double FinestScale() const { return 1.0 / kMaxPixelsPerSample; }
    void Clamp();

    std::size_t m_count = 0;
    int m_width = 1;
    double m_first = 0;
    double m_samplesPerPixel = 1;
};

}  // namespace qv
