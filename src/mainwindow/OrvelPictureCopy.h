#pragma once
// The copy of the screen's picture (rows of RGB bytes, three a pixel) into
// a device context's own pixels through the platform's drawing library:
// written in place into the context's own image where it can be, else
// into a picture in the library's pixel format that is kept from frame to
// frame (made again only when the size changes) and painted from there. The toolkit's own way (a bitmap
// made from an image each frame) converts the picture twice per frame;
// at full screen that was a third of a render.
#include <wx/dc.h>

#include <cstdint>

class PictureCopy {
public:
    PictureCopy() = default;
    PictureCopy(const PictureCopy&) = delete;
    PictureCopy& operator=(const PictureCopy&) = delete;
    ~PictureCopy();

    // Puts the picture at the context's origin, one picture pixel a device
    // pixel. False where this platform or context cannot: nothing was drawn,
    // and the caller draws it the toolkit's way.
    bool CopyTo(wxDC& dc, const std::uint8_t* rgb, int width, int height);

private:
    void* m_picture = nullptr;  // the platform's kept picture
    int m_width = 0;
    int m_height = 0;
};
