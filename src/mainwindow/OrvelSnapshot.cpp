// Screen snapshots: the button only records the request; the renderer saves
// the back buffer right after its next copy to the screen panel, so the
// picture is exactly what the user sees.
#include "mainwindow/OrvelFrame.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "mainwindow/OrvelScreenPixels.h"
#include "settings/SnapshotType.h"

namespace {

wxBitmapType BitmapType(unsigned char snapshotType) {
    switch (snapshotType) {
        case qv::kSnapshotJpeg: return wxBITMAP_TYPE_JPEG;
        case qv::kSnapshotPng: return wxBITMAP_TYPE_PNG;
        default: return wxBITMAP_TYPE_BMP;
    }
}

}  // namespace

void OrvelFrame::OnSnapshotClick(wxCommandEvent&) {
    if (!m_snapshotFileDialog) return;
    StartDialogIn(*m_snapshotFileDialog, m_viewOptions.snapshotFolder, m_start.folders.pictures);
    m_snapshotFileDialog->SetFilename(wxString::FromUTF8(qv::FreshFileName(LocalTimeNow())));
    if (ShowModalDialog(*m_snapshotFileDialog) == wxID_OK) {
        RememberDialogFolder(&qv::ViewOptions::snapshotFolder, m_snapshotFileDialog->GetPath());
        // The name decides the format; a name that names none gets the
        // chosen filter's extension and format.
        const qv::SnapshotTarget target =
            qv::SnapshotTargetFor(m_snapshotFileDialog->GetPath().utf8_string(),
                                  qv::SnapshotTypeForFilter(m_snapshotFileDialog->GetFilterIndex()));
        // Path and type first: the request is complete once it is pending.
        m_snapshotFile = wxString::FromUTF8(target.path);
        m_snapshotType = target.type;
        m_snapshotPending = true;
    }
}

void OrvelFrame::SavePendingSnapshot() {
    if (!m_snapshotPending.exchange(false)) return;
    const wxString path = m_snapshotFile;
    bool saved = false;
    if (m_screenScaling.deviceScale != 1.0 && m_snapshotPixels) {
        wxLogNull quiet;
        saved = m_snapshotPixels->ToBitmap().SaveFile(path, BitmapType(m_snapshotType));
    } else if (m_screenBitmap && m_screenBitmap->IsOk()) {
        // The toolkit would log its own complaint; the user gets one message.
        wxLogNull quiet;
        // Take the buffer out of its drawing context so every drawn pixel is
        // in the bitmap when it is read.
        const bool selected = m_screenDC.GetSelectedBitmap().IsSameAs(*m_screenBitmap);
        if (selected) m_screenDC.SelectObject(wxNullBitmap);
        saved = m_screenBitmap->SaveFile(path, BitmapType(m_snapshotType));
        if (selected) m_screenDC.SelectObject(*m_screenBitmap);
    }
    if (saved) return;
    // Reported after the render has finished, not from inside it.
    PostToGui([this, path] {
        wxMessageDialog report(this, wxString::Format(_("The display view could not be saved as \"%s\"."), path),
                               wxT("Quarvix"), wxOK | wxICON_ERROR);
        ShowModalDialog(report);
    });
}
