/*
 * Holds the view as a fractional first sample and a scale. The moves set these freely and then
 * rely on Clamp to bring them back within the log.
 */
#include "analyser/ViewWindow.h"

#include <algorithm>
#include <cmath>

namespace qv {

void ViewWindow::Reset(std::size_t count, int width) {
    m_count = count;
    m_width = std::max(width, 1);
    ShowAll();
}

void ViewWindow::SetWidth(int width) {
    // Asked before the width changes, because the answer depends on it; a view of the whole log
    // then stays whole.
    const bool all = ShowsAll();
    m_width = std::max(width, 1);
    if (all)
        ShowAll();
    else
        Clamp();
}

double ViewWindow::WholeScale() const {
    // A log shorter than the plot is still spread over the whole plot, as
    // long as that does not pass the finest scale.
    return std::max(static_cast<double>(std::max<std::size_t>(m_count, 1)) / m_width, FinestScale());
}

void ViewWindow::ShowAll() {
    m_first = 0;
    m_samplesPerPixel = WholeScale();
}

void ViewWindow::ZoomAt(double pixel, double factor) {
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(pixel)) return;
    // Read at the old scale. With first 100, 2 samples per pixel and pixel 50, the anchor is 200;
    // factor 2 gives scale 1 and first 150, so pixel 50 still shows sample 200.
    const double anchor = SampleAt(pixel);
    m_samplesPerPixel = std::clamp(m_samplesPerPixel / factor, FinestScale(), WholeScale());
    m_first = anchor - pixel * m_samplesPerPixel;
    Clamp();
}

void ViewWindow::PanPixels(double pixels) {
    if (!std::isfinite(pixels)) return;
    m_first -= pixels * m_samplesPerPixel;
    Clamp();
}

void ViewWindow::ShowStart() {
    m_first = 0;
    Clamp();
}

void ViewWindow::ShowEnd() {
    // Overshoots on purpose: Clamp pulls it back until the log's end meets the right edge.
    m_first = static_cast<double>(m_count);
    Clamp();
}

void ViewWindow::CentreOn(double sample) {
    if (!std::isfinite(sample)) return;
    m_first = sample - m_width * m_samplesPerPixel / 2;
    Clamp();
}

void ViewWindow::Clamp() {
    // The scale comes first, since the furthest allowed left edge is computed from it.
    m_samplesPerPixel = std::clamp(m_samplesPerPixel, FinestScale(), WholeScale());
    const double last = static_cast<double>(m_count) - m_width * m_samplesPerPixel;
    m_first = std::clamp(m_first, 0.0, std::max(last, 0.0));
}

std::size_t ViewWindow::VisibleBegin() const {
    return std::min(static_cast<std::size_t>(std::floor(m_first)), m_count);
}

std::size_t ViewWindow::VisibleEnd() const {
    // Takes in the sample at or just beyond the right edge, so that a line can be drawn to it.
    const double end = std::ceil(SampleAt(m_width)) + 1;
    return end >= static_cast<double>(m_count) ? m_count : static_cast<std::size_t>(end);
}

}  // namespace qv
