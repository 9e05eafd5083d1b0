#pragma once
// The four fastest time bases. The instrument samples them at the "5 us/div"
// rate (0.5 us a pair), so the screen needs 2, 5, 10 or 20 values per
// received sample. A block that is periodic enough is reconstructed in
// equivalent time: every received sample falls at some phase of the period,
// and the block's samples, folded onto one period, fill the gaps between
// neighbours. Any other block, and one sampled in step with its period so
// that the fold adds nothing between the samples, is shown as it was
// captured, with straight lines between its samples. Either way every value lies within the range of
// the samples received. Toolkit-free.

namespace qv {

// Length of the caller's work arrays (DecodeBlock's), and the values a
// block delivers per channel.
constexpr int kWorkLength = 544;
constexpr int kBlockPairs = 512;

// How the trace of a fast time base was made.
enum class FastTrace {
    Captured,      // not a fast time base: samples as received
    Equivalent,    // equivalent-time reconstruction of a periodic block ("ETS")
    Interpolated,  // straight lines between the received samples ("interp.")
};

// Screen values per received sample: 20, 10, 5, 2 for time bases 0..3, else 1.
int StretchFactor(int timeBaseIndex);

// The period of a block, when it is periodic enough for a reconstruction:
// a clear spectral peak with at least kMinPeriods periods in the block, the
// period of the sinusoid that fits the block best near that peak, and the
// block folded onto that period one clean curve: each folded sample within
// kMaxPredictionError of the block's AC RMS of the line between its
// neighbours in phase. A wrong period scatters the fold and fails that.
struct PeriodEstimate {
    bool periodic = false;
    double period = 0;           // samples
    double predictionError = 0;  // RMS of the folded samples against their neighbours, over the AC RMS
    // Samples: the widest part of the period no folded sample falls in. A
    // period near a small whole number of samples (2 MHz / 400 kHz = 5)
    // folds onto the phases of the samples themselves, leaving gaps of a
    // whole sample.
    double largestGap = 0;
};
constexpr int kMinPeriods = 4;
constexpr double kMaxPredictionError = 0.3;
// A fold with wider gaps than this (samples) resolves the period no finer
// than the samples do: such a block is interpolated, not shown as
// equivalent time.
constexpr double kMaxFoldGap = 0.5;
PeriodEstimate EstimatePeriod(const int* samples, int count);

// The screen values of one channel at a fast time base: out[2 + k] is the
// signal at k / factor samples after received sample 2 (the first the
// screen shows; pairs 0 and 1 are a capture block's length and are never
// read), out[0] and out[1] repeat out[2]. samples and out hold 512 values
// and are different arrays. Time bases above 3 copy the samples and return
// Captured.
FastTrace ReconstructFastTimeBase(int timeBaseIndex, const int* samples, int* out);

}  // namespace qv
