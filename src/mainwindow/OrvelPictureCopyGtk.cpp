// Under GTK the toolkit's device contexts draw with cairo. Where the
// context draws into a cairo image of the picture's size (a memory
// context's bitmap), the picture is written into that image in place, in
// one pass. Otherwise it is kept as a cairo image in the RGB24 format (a
// 32-bit word a pixel, the top byte unused, so no alpha to premultiply),
// filled in place, and painted as it is onto the context.
#include "mainwindow/OrvelPictureCopy.h"

#include <wx/graphics.h>

#include <dlfcn.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define QV_PICTURE_SHUFFLE 1
#endif

namespace {

// cairo is loaded with the toolkit; its functions are looked up at run
// time, so that the build needs no cairo headers. If any is missing the
// toolkit's way is taken.
constexpr int kCairoFormatArgb32 = 0;
constexpr int kCairoFormatRgb24 = 1;
constexpr int kCairoSurfaceImage = 0;
constexpr int kCairoOperatorSource = 1;

struct Cairo {
    void* (*imageCreate)(int, int, int);
    unsigned char* (*imageData)(void*);
    int (*imageStride)(void*);
    int (*surfaceStatus)(void*);
    void (*surfaceFlush)(void*);
    void (*surfaceMarkDirty)(void*);
    void (*surfaceDestroy)(void*);
    int (*surfaceType)(void*);
    int (*imageFormat)(void*);
    int (*imageWidth)(void*);
    int (*imageHeight)(void*);
    void (*getDeviceOffset)(void*, double*, double*);
    void (*getDeviceScale)(void*, double*, double*);
    void (*setDeviceScale)(void*, double, double);
    void* (*getTarget)(void*);
    void (*save)(void*);
    void (*restore)(void*);
    void (*identityMatrix)(void*);
    void (*setOperator)(void*, int);
    void (*setSourceSurface)(void*, void*, double, double);
    void (*paint)(void*);
    bool ok = false;
};

template <typename Fn>
void Lookup(Fn& fn, const char* name, bool& ok) {
    fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
    ok = ok && fn;
}

const Cairo& Functions() {
    static const Cairo cairo = [] {
        Cairo c;
        bool ok = true;
        Lookup(c.imageCreate, "cairo_image_surface_create", ok);
        Lookup(c.imageData, "cairo_image_surface_get_data", ok);
        Lookup(c.imageStride, "cairo_image_surface_get_stride", ok);
        Lookup(c.surfaceStatus, "cairo_surface_status", ok);
        Lookup(c.surfaceFlush, "cairo_surface_flush", ok);
        Lookup(c.surfaceMarkDirty, "cairo_surface_mark_dirty", ok);
        Lookup(c.surfaceDestroy, "cairo_surface_destroy", ok);
        Lookup(c.surfaceType, "cairo_surface_get_type", ok);
        Lookup(c.imageFormat, "cairo_image_surface_get_format", ok);
        Lookup(c.imageWidth, "cairo_image_surface_get_width", ok);
        Lookup(c.imageHeight, "cairo_image_surface_get_height", ok);
        Lookup(c.getDeviceOffset, "cairo_surface_get_device_offset", ok);
        Lookup(c.getDeviceScale, "cairo_surface_get_device_scale", ok);
        Lookup(c.setDeviceScale, "cairo_surface_set_device_scale", ok);
        Lookup(c.getTarget, "cairo_get_target", ok);
        Lookup(c.save, "cairo_save", ok);
        Lookup(c.restore, "cairo_restore", ok);
        Lookup(c.identityMatrix, "cairo_identity_matrix", ok);
        Lookup(c.setOperator, "cairo_set_operator", ok);
        Lookup(c.setSourceSurface, "cairo_set_source_surface", ok);
        Lookup(c.paint, "cairo_paint", ok);
        c.ok = ok;
        return c;
    }();
    return cairo;
}

#ifdef QV_PICTURE_SHUFFLE
// Four pixels a step with one byte shuffle (SSSE3, asked of the processor
// at run time): sixteen bytes read for the twelve of four pixels, so it
// stops while the row still has the four bytes beyond them. Returns the
// pixels done.
__attribute__((target("ssse3"))) int ShuffleRow(const std::uint8_t* from, std::uint32_t* to, int width,
                                                std::uint32_t opaque) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
    int x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * static_cast<std::size_t>(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_shuffle_epi8(rgb, order), alpha));
    }
    return x;
}

bool CanShuffle() {
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

// Writes the picture into a cairo image of its size, opaque: opaque is the
// alpha byte of an image that has one (full alpha, so that premultiplied a
// colour stays itself).
void Fill(const Cairo& c, void* image, const std::uint8_t* rgb, int width, int height, std::uint32_t opaque) {
    c.surfaceFlush(image);
    unsigned char* rows = c.imageData(image);
    const int stride = c.imageStride(image);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        auto* to = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        // Four bytes read at a pixel's place hold its red, green and blue
        // first to last; swapped they are the word cairo wants, with the
        // next pixel's red shifted out. The last of a row is read by bytes,
        // so that the last of the picture reads nothing beyond it.
        int x = 0;
#ifdef QV_PICTURE_SHUFFLE
        if (CanShuffle()) {
            x = ShuffleRow(from, to, width, opaque);
            from += 3 * static_cast<std::size_t>(x);
        }
#endif
        for (; x + 1 < width; ++x, from += 3) {
            std::uint32_t word;
            std::memcpy(&word, from, sizeof word);
            to[x] = (__builtin_bswap32(word) >> 8) | opaque;
        }
        to[x] = static_cast<std::uint32_t>(from[0]) << 16 | static_cast<std::uint32_t>(from[1]) << 8 | from[2] | opaque;
    }
    c.surfaceMarkDirty(image);
}

// The context's own image when it is one the picture covers exactly, pixel
// for pixel, in a format without premultiplication to do; else null.
void* OwnImage(const Cairo& c, void* cr, int width, int height) {
    void* target = c.getTarget(cr);
    if (!target || c.surfaceType(target) != kCairoSurfaceImage) return nullptr;
    const int format = c.imageFormat(target);
    if (format != kCairoFormatArgb32 && format != kCairoFormatRgb24) return nullptr;
    if (c.imageWidth(target) != width || c.imageHeight(target) != height) return nullptr;
    double dx = 0, dy = 0;
    c.getDeviceOffset(target, &dx, &dy);
    if (dx != 0 || dy != 0 || !c.imageData(target)) return nullptr;
    return target;
}

}  // namespace

PictureCopy::~PictureCopy() {
    if (m_picture) Functions().surfaceDestroy(m_picture);
}

bool PictureCopy::CopyTo(wxDC& dc, const std::uint8_t* rgb, int width, int height) {
    const Cairo& c = Functions();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    void* cr = gc ? gc->GetNativeContext() : nullptr;
    if (!c.ok || !cr || width <= 0 || height <= 0) return false;
    if (void* own = OwnImage(c, cr, width, height)) {
        Fill(c, own, rgb, width, height, c.imageFormat(own) == kCairoFormatArgb32 ? 0xff000000u : 0u);
        return true;
    }
    if (!m_picture || m_width != width || m_height != height) {
        if (m_picture) c.surfaceDestroy(m_picture);
        m_picture = c.imageCreate(kCairoFormatRgb24, width, height);
        m_width = width;
        m_height = height;
        if (c.surfaceStatus(m_picture) != 0) {  // out of memory: an error surface
            c.surfaceDestroy(m_picture);
            m_picture = nullptr;
            return false;
        }
    }
    Fill(c, m_picture, rgb, width, height, 0);
    // The context's image may count several device pixels a unit (a
    // bitmap of a scaled window); the kept picture says the same, so that
    // with no transformation it lands a pixel a pixel.
    double sx = 1, sy = 1;
    c.getDeviceScale(c.getTarget(cr), &sx, &sy);
    c.setDeviceScale(m_picture, sx, sy);
    c.save(cr);
    c.identityMatrix(cr);
    c.setOperator(cr, kCairoOperatorSource);
    c.setSourceSurface(cr, m_picture, 0, 0);
    c.paint(cr);
    c.restore(cr);
    return true;
}
