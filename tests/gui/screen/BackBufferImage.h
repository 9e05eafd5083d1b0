#pragma once
// The picture in the window's back buffer, as the screen panel gets it.
#include <wx/image.h>

#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelFrame.h"

inline wxImage BackBufferImage(OrvelFrame* f) {
    // The bitmap is let go by the memory context for the conversion.
    Probe(f).m_screenDC.SelectObject(wxNullBitmap);
    wxImage image = Probe(f).m_screenBitmap->ConvertToImage();
    Probe(f).m_screenDC.SelectObject(*Probe(f).m_screenBitmap);
    return image;
}
