#pragma once
// Trace reconstruction for the four fastest time bases. The instrument samples
// those at the "5 us/div" rate; a stretch by n keeps every received sample and
// fills the n - 1 positions after it from about one signal period later (plus
// j/n of a sample), so a periodic signal gets samples of later periods placed
// between its own. The period comes from the spectrum peak. Toolkit-free.

namespace qv {

// Length of the work and scratch arrays: a factor-5 pass over 512 values
// writes up to index 514.
constexpr int kWorkLength = 544;
// Values a block delivers per channel, and the highest interpolation index.
constexpr int kBlockPairs = 512;

// 1 / (3200 p), p being the spectrum peak bin of the 512 samples; the
// spectrum of those samples is written to spectrum[1..255] on the way.
long double EstimatePeriod(const int* samples512, float* spectrum256);

// One stretch pass by factor (2 or 5; any other factor only smooths) on the
// first count (at most 512) values of work, ending with a 3-point moving
// average. periodSamples are the block values whose spectrum gives the period
// (the channel's decoded data, not the work array); scratch receives the copy
// the pass reads from. work and scratch hold kWorkLength values.
void StretchTrace(int* work, int* scratch, const int* periodSamples, float* spectrum256, int count,
                  double factor);

// Forward moving average in place: a[i] becomes the truncated mean of the
// width values from a[i] (for i = 0 .. count - width - 1); the last width
// values keep their contents. Nothing happens when count <= width.
void MovingAverage(int* a, int count, int width);

// The passes a time base needs, on both channels' work arrays (each a copy
// of the channel's first 512 decoded values on entry). Time bases above
// index 3 run no pass.
void ReconstructFastTimeBase(int timeBaseIndex, int* ch1Work, int* ch2Work, int* scratch,
                             const int* ch1Samples, const int* ch2Samples, float* ch1Spectrum,
                             float* ch2Spectrum);

}  // namespace qv
