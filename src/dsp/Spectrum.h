#pragma once
// Frequency content of a decoded block: a radix-2 complex transform and the
// real-input spectrum built on it (a 512-sample block through a 256-point
// complex transform). Toolkit-free; safe to call from any thread.

#include "dsp/SpectrumWindow.h"

namespace qv {

// Iterative radix-2 decimation-in-time transform of n points. The forward
// transform computes X[k] = sum x[j] e^(-2 pi i jk/n); the inverse uses the
// opposite sign and divides by n. imagIn may be null (zeros). The outputs may
// be the same arrays as the inputs. A size that is not a power of two (or is
// below 2) is a programming error: the process prints
// "<n> is not a power of two" to stderr and exits with code 1.
void ComplexFft(int n, bool inverse, const float* realIn, const float* imagIn, float* realOut,
                float* imagOut);

// Magnitudes of bins 1 .. n/2 - 1 of the n-point transform of the samples,
// written to spectrum[1 .. n/2 - 1] (spectrum[0] is left alone). Returns the
// peak bin (see PeakBin). n is 512 for every block.
int ComputeSpectrum(int n, const int* samples, float* spectrum);

// The same for the samples weighted by a window (its periodic form over n
// samples). The rectangular window, and any value outside the enumeration,
// is ComputeSpectrum itself.
int ComputeWindowedSpectrum(int n, const int* samples, SpectrumWindow window, float* spectrum);

// The strongest of magnitudes[1 .. count - 1]: equal magnitudes go to the
// higher bin, so an all-zero spectrum gives count - 1. Bin 0 never competes.
int PeakBin(const float* magnitudes, int count);

}  // namespace qv
