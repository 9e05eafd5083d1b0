// Screen snapshots: the button only records the request; the renderer saves
// the back buffer right after its next copy to the screen panel, so the
// picture is exactly what the user sees.
#include "mainwindow/OrvelFrame.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "settings/SnapshotType.h"

namespace {

const wxString kSnapshotWildcard = wxT("Jpeg format|*.jpg|Windows bitmap|*.bmp|All files|*.*");
const wxString kPlainWildcard = wxT("All files|*.*");

}  // namespace

void OrvelFrame::OnSnapshotClick(wxCommandEvent&) {
    if (!m_saveFileDialog) return;
    m_saveFileDialog->SetWildcard(kSnapshotWildcard);
    m_saveFileDialog->SetFilterIndex(0);  // JPEG preselected
    if (ShowModalDialog(*m_saveFileDialog) == wxID_OK) {
        // Path and type first: the request is complete once it is pending.
        m_snapshotFile = m_saveFileDialog->GetPath();
        m_snapshotType = qv::SnapshotTypeForPath(m_snapshotFile.utf8_string());
        m_snapshotPending = true;
    }
    m_saveFileDialog->SetWildcard(kPlainWildcard);
}

void OrvelFrame::SavePendingSnapshot() {
    if (!m_snapshotPending.exchange(false)) return;
    const wxString path = m_snapshotFile;
    bool saved = false;
    if (m_screenBitmap && m_screenBitmap->IsOk()) {
        // The toolkit would log its own complaint; the user gets one message.
        wxLogNull quiet;
        // Take the buffer out of its drawing context so every drawn pixel is
        // in the bitmap when it is read.
        const bool selected = m_screenDC.GetSelectedBitmap().IsSameAs(*m_screenBitmap);
        if (selected) m_screenDC.SelectObject(wxNullBitmap);
        const wxBitmapType type = qv::SnapshotIsJpeg(m_snapshotType) ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_BMP;
        saved = m_screenBitmap->SaveFile(path, type);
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
