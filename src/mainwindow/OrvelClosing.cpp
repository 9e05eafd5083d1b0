// Closing the main window, and the one seam every modal dialog is shown
// through. A close never destroys the window under a nested event loop: it
// ends the dialogs and waits for the loop to unwind (see OrvelFrame.h).
#include "mainwindow/OrvelFrame.h"

#include <algorithm>

#include "mainwindow/HelpViewer.h"
#include "mainwindow/OrvelDialogEnd.h"

OrvelFrame::NestedLoop::NestedLoop(OrvelFrame& frame) : m_frame(frame) {
    ++m_frame.m_nestedLoops;
}

OrvelFrame::NestedLoop::~NestedLoop() {
    if (--m_frame.m_nestedLoops > 0 || !m_frame.m_closeRequested || m_frame.m_closing) return;
    // The handler that waited unwinds now; the close runs from the event
    // loop once it has returned. Should another wait start first, the close
    // is noted again and comes after that one.
    OrvelFrame* frame = &m_frame;
    frame->CallAfter([frame] { frame->Close(true); });
}

int OrvelFrame::ShowModalDialog(wxDialog& dialog) {
    if (m_closeRequested) return wxID_CANCEL;
    NestedLoop loop(*this);
    m_openDialogs.push_back(&dialog);
    const int answer = dialog.ShowModal();
    m_openDialogs.erase(std::remove(m_openDialogs.begin(), m_openDialogs.end(), &dialog), m_openDialogs.end());
    return m_closeRequested ? wxID_CANCEL : answer;
}

void OrvelFrame::OnFrameClose(wxCloseEvent& event) {
    // A second close while the first ends a recording or joins the threads.
    if (m_closing) return;
    m_closeRequested = true;
    if (m_nestedLoops > 0) {
        // Not skipped: the window stays until the waits have returned. The
        // dialogs end now (innermost first), and a block read waited on ends
        // at its next byte time-out.
        for (auto it = m_openDialogs.rbegin(); it != m_openDialogs.rend(); ++it)
            EndShownDialog(**it, wxID_CANCEL);
        m_session.BlockTicks() = 0;
        return;
    }
    m_closing = true;
    // A recording ends as releasing RECORD ends it: "#SP" to a streaming
    // instrument, the stream's tail logged, the file closed.
    if (m_session.Recording()) StopRecording();
    // Closing leaves playback too: the live settings are what is kept, not
    // those of the log on screen.
    if (m_isPlayingBack) {
        m_isPlayingBack = false;
        RestoreLiveView();
    }
    StopThreads();
    // Everything the settings record holds survives the restart, not only
    // what the last settings frame refreshed. The pump has stopped, so this
    // is the last write.
    SaveSettings();
    RememberWindowPlace();
    // The manual's window closes with the program.
    m_helpController.reset();
    event.Skip();  // the toolkit destroys the window as usual
}
