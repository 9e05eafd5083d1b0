// Construction and destruction of the main window: the start-up sequence.
#include "mainwindow/OrvelFrame.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "device/ByteLine.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/OrvelIds.h"
#include "mainwindow/OrvelPanelUnits.h"
#include "panel/ManualLocation.h"
#include "panel/PanelSteps.h"
#include "recording/LogFormat.h"
#include "recording/LogLoadJob.h"
#include "recording/LogPlayback.h"
#include "mainwindow/OrvelScreenPixels.h"
#include "settings/SnapshotType.h"

OrvelFrame::OrvelFrame(wxWindow* parent, wxWindowID /*id: always wxID_ANY*/, const FrameStart& start)
    : m_start(start), m_startCapturePending(start.startCapture) {
    if (m_start.makePorts) m_serialPorts = m_start.makePorts();
    // 1. Members are constructed above with their defaults (OrvelFrame.h):
    //    timers, DCs, markers, cursors, buffers, the settings record.
    AllocateControlIds();
    m_screenDC.SelectObject(wxNullBitmap);

    // 2. The frame itself.
    Create(parent, wxID_ANY, _("Quarvix - Digital Storage Oscilloscope"), wxDefaultPosition,
           wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP, "wxID_ANY");

    // 3. The first size is also the smallest: the front panel's layout
    //    needs it whole; a larger window gives the screen the room.
    //    Both in the layout's units: the client area, not the frame round it.
    SetClientSize(PanelToWindow(this, wxSize(890, 470)));
    SetMinClientSize(PanelToWindow(this, wxSize(qv::kBaseClientWidth, qv::kBaseClientHeight)));

    // 4. Every control.
    CreateControls();

    // 5. The two one-second timers.
    m_displayTimer.SetOwner(this, ID_TIMER1);
    m_displayTimer.Start(1000, wxTIMER_CONTINUOUS);
    m_countdownTimer.SetOwner(this, ID_TIMER2);
    m_countdownTimer.Start(1000, wxTIMER_CONTINUOUS);
    m_logLoadTimer.SetOwner(this, wxWindow::NewControlId());
    Bind(wxEVT_TIMER, &OrvelFrame::OnLogLoadTimer, this, m_logLoadTimer.GetId());
    // A control's change that comes within a display frame of the last
    // render is drawn when that frame is over.
    m_controlRenderTimer.SetOwner(this, wxWindow::NewControlId());
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RenderCounted(); }, m_controlRenderTimer.GetId());

    // 6. Reusable dialogs.
    m_colourDialog = new wxColourDialog(this);
    // Each file dialog has its filters for good, so the one the user picked
    // stays picked. Logs start in the documents folder, snapshots in the
    // pictures folder (empty: the working folder).
    const wxString documents = wxString::FromUTF8(m_start.folders.documents);
    const wxString pictures = wxString::FromUTF8(m_start.folders.pictures);
    // Each is named for what it does.
    m_saveFileDialog = new wxFileDialog(this, _("Record to log"), documents, wxEmptyString,
                                        wxString::FromUTF8(qv::kLogWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                                        wxDefaultSize, "wxFileDialog");
    m_openFileDialog = new wxFileDialog(this, _("Open log"), documents, wxEmptyString,
                                        wxString::FromUTF8(qv::kLogWildcard), wxFD_OPEN, wxDefaultPosition, wxDefaultSize, "wxFileDialog");
    m_snapshotFileDialog = new wxFileDialog(this, _("Save snapshot"), pictures, wxEmptyString,
                                            wxString::FromUTF8(qv::kSnapshotWildcard),
                                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                                            "wxFileDialog");
    m_snapshotFileDialog->SetFilterIndex(0);  // JPEG preselected

    // 7. Events. Closing also stops and joins the worker threads.
    ConnectEvents();
    Bind(wxEVT_CLOSE_WINDOW, &OrvelFrame::OnFrameClose, this);
    Bind(wxEVT_CHAR_HOOK, &OrvelFrame::OnShortcutKey, this);

    // 8. The countdown button takes the place of the time-out choice.
    m_countdownButton->SetSize(PanelToWindow(m_countdownButton, qv::PixelRect{25, 30, 50, 20}));

    // 9. Tool pictures and the window icon.
    LoadToolPictures();
    ApplyControlHints();

    // 10. The port list, kept up to date while devices come and go.
    RefreshPortList();
    SelectStartPort();
    ConnectPortList();

    // 11. The client area of the front panel and screen.
    SetClientSize(PanelToWindow(this, wxSize(755, 445)));

    // 12. Tab captions.
    PaintAllTabCaptions();

    // 13. The back buffer.
    m_screenBitmap = new wxBitmap(600, 400);
    m_screenPixels = std::make_unique<qv::ScreenPixels>(600, 400);
    // The screen follows the window's size from here on.
    m_scrolledWindow->Bind(wxEVT_SIZE, &OrvelFrame::OnFrontSize, this);
    Bind(wxEVT_DPI_CHANGED, &OrvelFrame::OnDpiChanged, this);
    LayoutFront();

    // 14. The redraw thread, not yet started.
    m_redrawPacer = new RedrawPacer(this);

    // 15. Settings.
    m_settingsStored = true;
    LoadViewOptions();
    RestoreWindowPlace();
    // The controls start as the model's defaults (model/FrontPanel.h); a
    // settings file replaces them, and a missing one is written from them.
    ShowFrontPanel(qv::FrontPanel());
    if (!LoadSettings()) {
        m_settingsStored = false;
        // Recording works from "2,5 ms/div" on; the default time base is
        // faster, so RECORD starts disabled as it would after a load.
        m_recordToggle->Enable(qv::RecordingAllowed(m_timeBaseChoice->GetSelection()));
        m_triggerModeButton->SetLabel(_("Normal"));
        m_singleTimeoutChoice->Hide();
        m_countdownButton->Hide();
        PublishPanelState();
        SaveSettings();
    }

    // 16. An empty screen at once.
    DrawGraticule(true);

    // 17. A first render.
    RenderScreen();
    m_session.Connected() = false;

    // 18.
    PublishPanelState();

    // 19. Connect to the remembered port once the window is on screen: the
    //     identification exchange takes its time on a helper thread while
    //     the window paints and answers (OrvelDiscovery.cpp).
    m_startupIdentification = true;
    m_deviceStatusText->SetLabel(_("Identifying..."));
    ShowLinkHealth();
    // A timer, not a posted call: the calls posted while the exchange runs
    // (renders among them) are handled by its wait only when it did not
    // start from the posted-call queue itself.
    m_startupTimer.SetOwner(this, wxNewId());
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ConnectAtStart(); }, m_startupTimer.GetId());
    m_startupTimer.StartOnce(1);
    PublishPanelState();

    // 20.
    m_session.Running() = false;
    m_startButton->SetLabel(_("Start"));

    // 21. The redraw thread, then the session's pump.
    if (m_redrawPacer->Create() != wxTHREAD_NO_ERROR || m_redrawPacer->Run() != wxTHREAD_NO_ERROR) {
        wxLogError(_("Create thread error!"));
        delete m_redrawPacer;
        m_redrawPacer = nullptr;
    }
    m_session.StartPump();

    // 22.
    m_session.SettingsChanged() = false;
    m_mouse.isDragging = false;

    // 23. Help: the manual is looked for beside the program, not in the
    //     working folder, so it is found wherever the program starts.
    const wxString programDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    m_helpController = qv::MakeHelpViewer(this, qv::ManualFolders(programDir.utf8_string()),
                                          [this](const std::string& text) { TellAboutManual(text); });

    // 24. A log named on the command line opens in playback once the window
    //     shows.
    if (!m_start.openLog.empty()) CallAfter([this] { OpenLogAtStart(); });
}

OrvelFrame::~OrvelFrame() {
    // The threads use the frame's state: they end before any of it goes.
    StopThreads();
    if (m_session.HasLine()) ClosePort();
    m_screenDC.SelectObject(wxNullBitmap);
    delete m_screenBitmap;
    m_screenBitmap = nullptr;
    m_playback.reset();
    // The reusable dialogs are top-level windows of their own: not every
    // one of them is among the children the toolkit destroys with the frame
    // (the native colour dialog is not), so each goes here.
    delete m_colourDialog;
    delete m_saveFileDialog;
    delete m_openFileDialog;
    delete m_snapshotFileDialog;
    m_colourDialog = nullptr;
    m_saveFileDialog = m_openFileDialog = m_snapshotFileDialog = nullptr;
}
