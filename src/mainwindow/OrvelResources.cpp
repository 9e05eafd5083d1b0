/*
 * Decodes PNG pictures embedded in the program, found by name, into bitmaps, bundles and icons.
 * The bundle and icon loaders go through the bitmap loader, so a picture missing or undecodable
 * gives an empty object at each level, which callers can test with IsOk().
 */
#include "mainwindow/OrvelResources.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "resources/EmbeddedPictures.h"

namespace {

wxImage LoadResourceImage(const wxString& name) {
    const qv::EmbeddedPicture* picture = qv::FindEmbeddedPicture(name.utf8_str());
    if (!picture) return wxImage();
    // The application registers every handler at start-up; tests and tools
    // that skip that still get their pictures.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // Reads the embedded bytes in place, without a copy; the decoded image owns its own pixels.
    wxMemoryInputStream in(picture->data, picture->size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG)) return wxImage();
    return image;
}

}  // namespace

wxBitmap LoadResourceBitmap(const wxString& name) {
    const wxImage image = LoadResourceImage(name);
    if (!image.IsOk()) return wxNullBitmap;
    return wxBitmap(image);
}

wxBitmapBundle LoadResourceBundle(const wxString& name) {
    const wxBitmap base = LoadResourceBitmap(name);
    if (!base.IsOk()) return wxBitmapBundle();
    // For "open" this looks up "open@2x"; without it the bundle holds the base size alone.
    const wxBitmap twice = LoadResourceBitmap(name + "@2x");
    if (!twice.IsOk()) return wxBitmapBundle::FromBitmap(base);
    return wxBitmapBundle::FromBitmaps(base, twice);
}

wxIcon LoadResourceIcon(const wxString& name) {
    const wxBitmap bitmap = LoadResourceBitmap(name);
    if (!bitmap.IsOk()) return wxNullIcon;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
