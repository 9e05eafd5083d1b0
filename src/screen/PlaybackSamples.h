#pragma once
// The loaded log as the renderer reads it: a count of sample pairs, each
// window of them converted to screen values when it is drawn.
namespace qv {

class PlaybackSamples {
public:
    virtual ~PlaybackSamples() = default;
    virtual int Count() const = 0;
    // Pairs start .. start + n - 1, all inside 0 .. Count() - 1, as screen
    // values (pixels above each channel's zero line).
    virtual void Read(int start, int n, int* ch1, int* ch2) const = 0;
};

}  // namespace qv
