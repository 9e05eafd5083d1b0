#include "dsp/Spectrum.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QV_HAVE_SSE2 1
#endif

namespace qv {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxTableBits = 16;   // bit-reversal tables for 2^1 .. 2^16 points
constexpr int kMaxBits = 30;        // largest transform an int count can name
constexpr int kCachedStageBits = 12;  // twiddles kept for blocks of up to 4096 points

// Start values of the twiddle recurrence of block size 2^b: cos and sin of
// the angles of m = -2 and m = -1 on the walk 0, -delta, -2 delta, ...
// (that is 2 delta and delta), delta = 2 pi / 2^b, negated for the inverse.
struct RecurrenceStart {
    double cm2, cm1, sm2, sm1;
};

RecurrenceStart StartOf(int b, bool inverse) {
    const double delta = (inverse ? -2.0 : 2.0) * kPi / static_cast<double>(1u << b);
    return {std::cos(2.0 * delta), std::cos(delta), std::sin(2.0 * delta), std::sin(delta)};
}

// The twiddles cos(-m delta) + i sin(-m delta), m = 0 .. 2^(b-1) - 1, by the
// three-term recurrence a_m = 2 cos(delta) a_(m-1) - a_(m-2).
void GenerateStageTwiddles(const RecurrenceStart& s, int half, float* twr, float* twi) {
    const double w = 2.0 * s.cm1;
    double ar2 = s.cm2, ar1 = s.cm1;
    double ai2 = s.sm2, ai1 = s.sm1;
    for (int m = 0; m < half; ++m) {
        const double ar0 = w * ar1 - ar2;
        ar2 = ar1;
        ar1 = ar0;
        const double ai0 = w * ai1 - ai2;
        ai2 = ai1;
        ai1 = ai0;
        twr[m] = static_cast<float>(ar0);
        twi[m] = static_cast<float>(ai0);
    }
}

// cos(m theta) and sin(m theta), theta = pi / M, for m = 1 .. M/2 - 1: the
// twiddles that split a packed M-point transform into the spectrum of a real
// 2M-point sequence, advanced by rotation from cos theta and sin theta.
void GenerateSplitTwiddles(int points, float* wr, float* ws) {
    const double theta = kPi / static_cast<double>(points);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    double r = c, i = s;
    for (int m = 1; m < points / 2; ++m) {
        wr[m] = static_cast<float>(r);
        ws[m] = static_cast<float>(i);
        const double next = r * c - i * s;
        i = i * c + r * s;
        r = next;
    }
}

// Built once, on first use, by whichever thread transforms first; C++ static
// initialisation makes that safe, and every later call only reads. The
// recurrences run here once instead of on every transform; their values are
// the same either way.
struct FftTables {
    // Table b (b = 1..16) starts at offset[b]; entry j holds j with its b low
    // bits reversed.
    std::vector<std::uint16_t> reversed;
    std::size_t reversedAt[kMaxTableBits + 1] = {};
    RecurrenceStart start[2][kMaxBits + 1] = {};
    // Stage b's twiddles start at stageAt[b] (forward [0], inverse [1]).
    std::vector<float> stageRe[2], stageIm[2];
    std::size_t stageAt[kCachedStageBits + 1] = {};
    // Split twiddles of M = 2^b points start at splitAt[b].
    std::vector<float> splitRe, splitIm;
    std::size_t splitAt[kCachedStageBits + 1] = {};

    FftTables() {
        std::size_t total = 0;
        for (int b = 1; b <= kMaxTableBits; ++b) total += std::size_t{1} << b;
        reversed.resize(total);
        std::size_t at = 0;
        for (int b = 1; b <= kMaxTableBits; ++b) {
            reversedAt[b] = at;
            const unsigned size = 1u << b;
            for (unsigned j = 0; j < size; ++j) reversed[at + j] = static_cast<std::uint16_t>(Reverse(j, b));
            at += size;
        }
        for (int dir = 0; dir < 2; ++dir)
            for (int b = 1; b <= kMaxBits; ++b) start[dir][b] = StartOf(b, dir == 1);

        std::size_t stageTotal = 0, splitTotal = 0;
        for (int b = 1; b <= kCachedStageBits; ++b) {
            stageAt[b] = stageTotal;
            stageTotal += std::size_t{1} << (b - 1);
            splitAt[b] = splitTotal;
            splitTotal += std::size_t{1} << (b - 1);
        }
        for (int dir = 0; dir < 2; ++dir) {
            stageRe[dir].resize(stageTotal);
            stageIm[dir].resize(stageTotal);
            for (int b = 1; b <= kCachedStageBits; ++b)
                GenerateStageTwiddles(start[dir][b], 1 << (b - 1), stageRe[dir].data() + stageAt[b],
                                      stageIm[dir].data() + stageAt[b]);
        }
        splitRe.resize(splitTotal);
        splitIm.resize(splitTotal);
        for (int b = 1; b <= kCachedStageBits; ++b)
            GenerateSplitTwiddles(1 << b, splitRe.data() + splitAt[b], splitIm.data() + splitAt[b]);
    }

    static unsigned Reverse(unsigned j, int bits) {
        unsigned r = 0;
        for (int i = 0; i < bits; ++i) {
            r = (r << 1) | (j & 1u);
            j >>= 1;
        }
        return r;
    }
};

const FftTables& Tables() {
    static const FftTables tables;
    return tables;
}

bool IsPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

int Log2(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

// Puts in[j] at out[rev(j)] for the real and the imaginary array; when the
// arrays coincide the entries are swapped in place.
void Permute(int n, int bits, const float* realIn, const float* imagIn, float* realOut, float* imagOut) {
    const FftTables& tables = Tables();
    const std::uint16_t* table = bits <= kMaxTableBits ? tables.reversed.data() + tables.reversedAt[bits] : nullptr;
    auto rev = [&](unsigned j) -> unsigned { return table ? table[j] : FftTables::Reverse(j, bits); };

    const bool distinct = realIn != realOut && (imagIn == nullptr || imagIn != imagOut);
    if (distinct) {
        for (int j = 0; j < n; ++j) {
            const unsigned r = rev(static_cast<unsigned>(j));
            realOut[r] = realIn[j];
            imagOut[r] = imagIn ? imagIn[j] : 0.0f;
        }
        return;
    }
    if (realIn != realOut) std::memmove(realOut, realIn, sizeof(float) * static_cast<std::size_t>(n));
    if (imagIn == nullptr)
        std::memset(imagOut, 0, sizeof(float) * static_cast<std::size_t>(n));
    else if (imagIn != imagOut)
        std::memmove(imagOut, imagIn, sizeof(float) * static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const unsigned r = rev(static_cast<unsigned>(j));
        if (r > static_cast<unsigned>(j)) {
            std::swap(realOut[j], realOut[r]);
            std::swap(imagOut[j], imagOut[r]);
        }
    }
}

#if defined(__GNUC__) || defined(__clang__)
// Four lanes of plain float arithmetic; the compiler maps them onto whatever
// vector unit the target has.
typedef float Lanes __attribute__((vector_size(16)));
constexpr int kLanes = 4;
inline Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
#endif

// One block of a stage: t = twiddle x lower; lower = upper - t; upper += t.
// The four arrays never overlap.
void Butterflies(float* __restrict upRe, float* __restrict upIm, float* __restrict lowRe,
                 float* __restrict lowIm, const float* __restrict twr, const float* __restrict twi, int half) {
    int m = 0;
#if defined(__GNUC__) || defined(__clang__)
    for (; m + kLanes <= half; m += kLanes) {
        const Lanes wr = Load(twr + m), wi = Load(twi + m);
        const Lanes lr = Load(lowRe + m), li = Load(lowIm + m);
        const Lanes ur = Load(upRe + m), ui = Load(upIm + m);
        const Lanes tr = wr * lr - wi * li;
        const Lanes ti = wr * li + wi * lr;
        Store(lowRe + m, ur - tr);
        Store(lowIm + m, ui - ti);
        Store(upRe + m, ur + tr);
        Store(upIm + m, ui + ti);
    }
#endif
    for (; m < half; ++m) {
        const float tr = twr[m] * lowRe[m] - twi[m] * lowIm[m];
        const float ti = twr[m] * lowIm[m] + twi[m] * lowRe[m];
        lowRe[m] = upRe[m] - tr;
        lowIm[m] = upIm[m] - ti;
        upRe[m] += tr;
        upIm[m] += ti;
    }
}

#if defined(QV_HAVE_SSE2)
// The first two stages (blocks of 2 and 4 points) with four butterflies at
// a time across neighbouring blocks: the same arithmetic as Butterflies.
// Returns where the scalar loop takes over.
int NarrowBlocks(float* re, float* im, int n, int half, const float* twr, const float* twi) {
    int j = 0;
    if (half == 1) {
        const __m128 wr = _mm_set1_ps(twr[0]), wi = _mm_set1_ps(twi[0]);
        for (; j + 8 <= n; j += 8) {
            const __m128 ra = _mm_loadu_ps(re + j), rb = _mm_loadu_ps(re + j + 4);
            const __m128 ia = _mm_loadu_ps(im + j), ib = _mm_loadu_ps(im + j + 4);
            const __m128 ur = _mm_shuffle_ps(ra, rb, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 lr = _mm_shuffle_ps(ra, rb, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 ui = _mm_shuffle_ps(ia, ib, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 li = _mm_shuffle_ps(ia, ib, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 tr = _mm_sub_ps(_mm_mul_ps(wr, lr), _mm_mul_ps(wi, li));
            const __m128 ti = _mm_add_ps(_mm_mul_ps(wr, li), _mm_mul_ps(wi, lr));
            const __m128 nur = _mm_add_ps(ur, tr), nlr = _mm_sub_ps(ur, tr);
            const __m128 nui = _mm_add_ps(ui, ti), nli = _mm_sub_ps(ui, ti);
            _mm_storeu_ps(re + j, _mm_unpacklo_ps(nur, nlr));
            _mm_storeu_ps(re + j + 4, _mm_unpackhi_ps(nur, nlr));
            _mm_storeu_ps(im + j, _mm_unpacklo_ps(nui, nli));
            _mm_storeu_ps(im + j + 4, _mm_unpackhi_ps(nui, nli));
        }
    } else if (half == 2) {
        const __m128 wr = _mm_setr_ps(twr[0], twr[1], twr[0], twr[1]);
        const __m128 wi = _mm_setr_ps(twi[0], twi[1], twi[0], twi[1]);
        for (; j + 8 <= n; j += 8) {
            const __m128 ra = _mm_loadu_ps(re + j), rb = _mm_loadu_ps(re + j + 4);
            const __m128 ia = _mm_loadu_ps(im + j), ib = _mm_loadu_ps(im + j + 4);
            const __m128 ur = _mm_movelh_ps(ra, rb), lr = _mm_movehl_ps(rb, ra);
            const __m128 ui = _mm_movelh_ps(ia, ib), li = _mm_movehl_ps(ib, ia);
            const __m128 tr = _mm_sub_ps(_mm_mul_ps(wr, lr), _mm_mul_ps(wi, li));
            const __m128 ti = _mm_add_ps(_mm_mul_ps(wr, li), _mm_mul_ps(wi, lr));
            const __m128 nur = _mm_add_ps(ur, tr), nlr = _mm_sub_ps(ur, tr);
            const __m128 nui = _mm_add_ps(ui, ti), nli = _mm_sub_ps(ui, ti);
            _mm_storeu_ps(re + j, _mm_movelh_ps(nur, nlr));
            _mm_storeu_ps(re + j + 4, _mm_movehl_ps(nlr, nur));
            _mm_storeu_ps(im + j, _mm_movelh_ps(nui, nli));
            _mm_storeu_ps(im + j + 4, _mm_movehl_ps(nli, nui));
        }
    }
    return j;
}
#endif

int LastBinAtLeast(const float* magnitudes, int count, float largest) {
    for (int k = count - 1; k >= 1; --k)
        if (magnitudes[k] >= largest) return k;
    return count - 1;
}

// z[m] = x[2m] + i x[2m+1] as floats.
void Pack(const int* samples, int half, float* zr, float* zi) {
    int m = 0;
#if defined(QV_HAVE_SSE2)
    for (; m + 4 <= half; m += 4) {
        const __m128 a = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 2 * m)));
        const __m128 b = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 2 * m + 4)));
        _mm_storeu_ps(zr + m, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(zi + m, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
#endif
    for (; m < half; ++m) {
        zr[m] = static_cast<float>(samples[2 * m]);
        zi[m] = static_cast<float>(samples[2 * m + 1]);
    }
}

// spectrum[k] = |X[k]| for k = 1 .. half - 1, and the peak bin by PeakBin's
// rule.
int MagnitudesAndPeak(const float* re, const float* im, float* spectrum, int half) {
    int k = 1;
    float largest = 0.0f;
#if defined(QV_HAVE_SSE2)
    __m128 top = _mm_setzero_ps();
    for (; k + 4 <= half; k += 4) {
        const __m128 r = _mm_loadu_ps(re + k), i = _mm_loadu_ps(im + k);
        const __m128 mag = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(r, r), _mm_mul_ps(i, i)));
        _mm_storeu_ps(spectrum + k, mag);
        top = _mm_max_ps(top, mag);
    }
    float lanes[4];
    _mm_storeu_ps(lanes, top);
    for (float v : lanes)
        if (v > largest) largest = v;
#endif
    for (; k < half; ++k) {
        spectrum[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
        if (spectrum[k] > largest) largest = spectrum[k];
    }
    return LastBinAtLeast(spectrum, half, largest);
}

}  // namespace

void ComplexFft(int n, bool inverse, const float* realIn, const float* imagIn, float* realOut,
                float* imagOut) {
    if (!IsPowerOfTwo(n)) {
        std::fprintf(stderr, "%d is not a power of two\n", n);
        std::exit(1);
    }
    const int bits = Log2(n);
    Permute(n, bits, realIn, imagIn, realOut, imagOut);

    const FftTables& tables = Tables();
    const int dir = inverse ? 1 : 0;
    float* const re = realOut;
    float* const im = imagOut;
    std::vector<float> generated;  // twiddles of stages beyond the cached ones
    for (int b = 1; b <= bits; ++b) {
        const int blockSize = 1 << b;
        const int half = blockSize / 2;
        const float* twr;
        const float* twi;
        if (b <= kCachedStageBits) {
            twr = tables.stageRe[dir].data() + tables.stageAt[b];
            twi = tables.stageIm[dir].data() + tables.stageAt[b];
        } else {
            generated.resize(2 * static_cast<std::size_t>(half));
            GenerateStageTwiddles(tables.start[dir][b], half, generated.data(), generated.data() + half);
            twr = generated.data();
            twi = generated.data() + half;
        }
        int first = 0;
#if defined(QV_HAVE_SSE2)
        if (half <= 2) first = NarrowBlocks(re, im, n, half, twr, twi);
#endif
        for (; first < n; first += blockSize)
            Butterflies(re + first, im + first, re + first + half, im + first + half, twr, twi, half);
    }

    if (inverse) {
        const float scale = static_cast<float>(n);
        for (int j = 0; j < n; ++j) {
            re[j] /= scale;
            im[j] /= scale;
        }
    }
}

int PeakBin(const float* magnitudes, int count) {
    // Walking up with ">=" ends on the last bin that holds the largest
    // magnitude; finding the largest first and then that bin is the same.
    float largest = 0.0f;
    for (int k = 1; k < count; ++k)
        if (magnitudes[k] > largest) largest = magnitudes[k];
    return LastBinAtLeast(magnitudes, count, largest);
}

namespace {

// Four arrays of half values: on the stack for a block, else on the heap.
class SpectrumWork {
public:
    explicit SpectrumWork(int half) {
        if (half >= 0 && half <= kBlockHalf) {
            zr = fixed_[0];
            zi = fixed_[1];
            xr = fixed_[2];
            xi = fixed_[3];
            return;
        }
        heap_.resize(4 * static_cast<std::size_t>(half > 0 ? half : 0));
        zr = heap_.data();
        zi = zr + half;
        xr = zi + half;
        xi = xr + half;
    }
    float* zr;
    float* zi;
    float* xr;
    float* xi;

private:
    static constexpr int kBlockHalf = 256;
    float fixed_[4][kBlockHalf];
    std::vector<float> heap_;
};

// The packed samples z = w.zr + i w.zi through the half-length transform,
// split into the spectrum of the real sequence; writes spectrum[1 .. half-1]
// and returns the peak bin.
int SpectrumOfPacked(int half, SpectrumWork& w, float* spectrum) {
    float* const zr = w.zr;
    float* const zi = w.zi;
    float* const xr = w.xr;
    float* const xi = w.xi;
    ComplexFft(half, false, zr, zi, xr, xi);

    // Split the packed transform Z into the transform X of the real sequence:
    // X[m] = E[m] + W^m O[m] and X[M-m] = conj(E[m] - W^m O[m]) with
    // E = (Z[m] + conj Z[M-m]) / 2, O = (Z[m] - conj Z[M-m]) / 2i and
    // W^m = cos(m theta) - i sin(m theta), theta = pi / M.
    const FftTables& tables = Tables();
    const int bits = Log2(half);
    std::vector<float> generated;
    const float* wr;
    const float* ws;
    if (bits <= kCachedStageBits) {
        wr = tables.splitRe.data() + tables.splitAt[bits];
        ws = tables.splitIm.data() + tables.splitAt[bits];
    } else {
        generated.resize(static_cast<std::size_t>(half));
        GenerateSplitTwiddles(half, generated.data(), generated.data() + half / 2);
        wr = generated.data();
        ws = generated.data() + half / 2;
    }
    for (int m = 1; m < half / 2; ++m) {
        const int mirror = half - m;
        const float er = 0.5f * (xr[m] + xr[mirror]);
        const float ei = 0.5f * (xi[m] - xi[mirror]);
        const float orr = 0.5f * (xi[m] + xi[mirror]);
        const float oi = -0.5f * (xr[m] - xr[mirror]);
        const float tr = wr[m] * orr + ws[m] * oi;
        const float ti = wr[m] * oi - ws[m] * orr;
        zr[m] = er + tr;
        zi[m] = ei + ti;
        zr[mirror] = er - tr;
        zi[mirror] = ti - ei;
    }
    // Bin M/2 keeps Z[M/2], the conjugate of X[M/2].
    if (half >= 2) {
        zr[half / 2] = xr[half / 2];
        zi[half / 2] = xi[half / 2];
    }

    return MagnitudesAndPeak(zr, zi, spectrum, half);
}

// The window's values for a block's 512 samples, computed once per window.
struct BlockWindows {
    static constexpr int kLength = 512;
    float values[kSpectrumWindowCount][kLength];
    BlockWindows() {
        for (int w = 0; w < kSpectrumWindowCount; ++w)
            for (int j = 0; j < kLength; ++j) values[w][j] = WindowValue(static_cast<SpectrumWindow>(w), j, kLength);
    }
};

}  // namespace

int ComputeSpectrum(int n, const int* samples, float* spectrum) {
    const int half = n / 2;  // complex points of the packed transform
    SpectrumWork work(half);
    // Even samples go to the real input, odd samples to the imaginary input.
    Pack(samples, half, work.zr, work.zi);
    return SpectrumOfPacked(half, work, spectrum);
}

int ComputeWindowedSpectrum(int n, const int* samples, SpectrumWindow window, float* spectrum) {
    const int index = static_cast<int>(window);
    if (window == SpectrumWindow::Rectangular || index < 0 || index >= kSpectrumWindowCount)
        return ComputeSpectrum(n, samples, spectrum);
    const int half = n / 2;
    SpectrumWork work(half);
    static const BlockWindows blockWindows;
    const float* table = n == BlockWindows::kLength ? blockWindows.values[index] : nullptr;
    auto weight = [&](int j) { return table ? table[j] : WindowValue(window, j, n); };
    for (int m = 0; m < half; ++m) {
        work.zr[m] = static_cast<float>(samples[2 * m]) * weight(2 * m);
        work.zi[m] = static_cast<float>(samples[2 * m + 1]) * weight(2 * m + 1);
    }
    return SpectrumOfPacked(half, work, spectrum);
}

}  // namespace qv
