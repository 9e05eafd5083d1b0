// Windows makes a device-independent bitmap from the image in one
// conversion already: the toolkit's way stays.
#include "mainwindow/OrvelPictureCopy.h"

PictureCopy::~PictureCopy() = default;

bool PictureCopy::CopyTo(wxDC&, const std::uint8_t*, int, int) { return false; }
