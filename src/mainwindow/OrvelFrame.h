#pragma once
// The main window: a view of the instrument session (qv::Session) and the
// owner of the front panel's controls, the screen and the dialogs. Its
// members gather control state, publish the front panel to the session and
// give it its commands; the session runs the line, acquisition and
// recording, and the screen shows the blocks it publishes.
//
// Thread contract (who calls what):
//  - GUI thread: owns every control, dialog, timer, bitmap and DC. Every event
//    handler, the timers, connection, search, Start/Stop, recording start and
//    stop, playback, zero-level calibration and every render run here.
//  - The session's pump (qv::Session, session/SessionPump.cpp) runs the
//    acquisition cycles. It never calls the toolkit: it reads the panel the
//    window published (PublishPanelState), writes the session's block store
//    under its lock, and tells the window through SessionEvents, which
//    hands every call to the GUI thread (PostToGui) or asks for a render.
//  - Redraw thread (RedrawPacer): only asks the GUI thread for a render
//    when one was requested (RequestRender, from any thread) or a second has
//    passed, at most kMaxRendersPerSecond; it never draws. A display-only
//    control (Inv, FFT, math function, cursors, drawing style) is drawn by
//    its handler (RenderControlChange), at the same pace.
//  The serial port is used by one exchange at a time: whoever holds a
//  qv::PortLease on the session's port owns it, until the lease goes.
//
// The data members are private, each declared by the section of the members
// that use it; their order is the order of construction and of destruction,
// so a declaration moves only with that in mind. Besides the window's own
// members only the redraw thread reads them, and the tests, through
// OrvelFrameProbe (tests/gui/harness/).

#include <wx/wx.h>
#include <wx/tglbtn.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/scrolwin.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/thread.h>
#include <wx/dcmemory.h>
#include <wx/progdlg.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <vector>

#include "dsp/Measurements.h"
#include "dsp/Reconstruction.h"
#include "dsp/SpectrumAverage.h"
#include "mainwindow/FrameStart.h"
#include "session/AutoSetRun.h"
#include "settings/Mask.h"
#include "session/PanelState.h"
#include "session/Session.h"
#include "screen/DisplayColours.h"
#include "screen/ScreenMouse.h"
#include "screen/PlaybackNavigation.h"
#include "device/LinkHealth.h"
#include "device/PortLease.h"
#include "device/Protocol.h"
#include "device/SerialPorts.h"
#include "recording/LiveView.h"
#include "recording/LogBody.h"
#include "recording/LogWriter.h"
#include "settings/SettingsRecord.h"
#include "settings/ViewOptions.h"
#include "screen/ScreenScale.h"
#include "screen/CursorReadings.h"
#include "screen/Persistence.h"
#include "screen/ReferenceTrace.h"

namespace qv {
class ByteLine;
class LogReader;
class LogPlayback;
class LogLoadJob;
class HelpViewer;
class ScreenPixels;
struct ScreenSnapshot;
struct ScreenHitRects;
}

class OrvelFrame;

// The display's pace: no more renders than it can show.
constexpr int kMaxRendersPerSecond = 60;

// Asks for a render when one is requested (a block published, a control or
// a marker changed), at most once per display frame, and once a second
// when nothing happens.
class RedrawPacer : public wxThread {
public:
    explicit RedrawPacer(OrvelFrame* frame);
    ExitCode Entry() override;

private:
    OrvelFrame* m_frame;
};

class OrvelFrame : public wxFrame {
    // The redraw thread reads when the last render ended.
    friend class RedrawPacer;
    // Tests read what the window holds through this one seam
    // (tests/gui/harness/FrameProbe.h); no other code may use it.
    friend struct OrvelFrameProbe;

public:
    OrvelFrame(wxWindow* parent, wxWindowID id = -1, const FrameStart& start = FrameStart());
    ~OrvelFrame() override;

    // ------------------------------------------------------------------
    // Threads and hand-off (mainwindow/OrvelThreads.cpp)

    // Stops both loops and joins both threads; safe to call more than once.
    void StopThreads();
    // Runs fn on the GUI thread soon; callable from any thread.
    void PostToGui(std::function<void()> fn);
    // GUI thread: copies the front-panel controls and members the pump needs.
    void PublishPanelState();
    // Any thread: the latest published front panel.
    PanelState ReadPanelState() const;
    // Sleeps up to ms, returns false at once when the threads are stopping.
    bool SleepUnlessStopping(int ms);
    bool ThreadsStopping() const { return m_stopThreads.load(); }
    // Redraw thread: asks the GUI thread for one render and waits until it is
    // done (or the threads stop). Never queues a second one.
    void RequestRenderAndWait();
    // Redraw thread: returns when a render was requested or after ms.
    void WaitForRenderRequest(int ms);
    // Front-panel commands ask for a render (they may change the picture).
    bool TryBefore(wxEvent& event) override;

    // ------------------------------------------------------------------
    // Closing and modal dialogs (mainwindow/OrvelClosing.cpp), GUI thread.
    //
    // A close (the close box, SIGTERM or SIGINT, a test) may arrive while a
    // handler waits in a nested event loop: a modal dialog, or a wait that
    // yields (port, recording, search, calibration). Destroying the window
    // there would pull its state from under the handler. So such waits hold
    // a NestedLoop; a close that comes meanwhile is only noted
    // (CloseRequested), ends every dialog the seam shows, and the window
    // closes right after the outermost NestedLoop has gone, never under it.
    // Code that runs after a wait checks CloseRequested() before it goes on.
    class NestedLoop {
    public:
        explicit NestedLoop(OrvelFrame& frame);
        ~NestedLoop();
        NestedLoop(const NestedLoop&) = delete;
        NestedLoop& operator=(const NestedLoop&) = delete;

    private:
        OrvelFrame& m_frame;
    };
    bool CloseRequested() const { return m_closeRequested; }
    // Shows a modal dialog and returns its answer; every dialog and message
    // box of the program goes through here, and through the toolkit's modal
    // hook that tests answer them with. Once a close is requested it shows
    // nothing and answers wxID_CANCEL.
    int ShowModalDialog(wxDialog& dialog);
private:
    int m_nestedLoops = 0;                 // NestedLoops alive
    bool m_closeRequested = false;         // a close has been asked for
    bool m_closing = false;                // the close itself runs (ends a recording, joins)
    std::vector<wxDialog*> m_openDialogs;  // shown by the seam, innermost last

public:
    // ------------------------------------------------------------------
    // Event handlers (attached with Connect in the constructor)

    // device link
    void OnConnectClick(wxCommandEvent& event);
    void OnSearchClick(wxCommandEvent& event);
    // screen mouse
    void OnScreenLeftDown(wxMouseEvent& event);
    void OnScreenLeftUp(wxMouseEvent& event);
    void OnScreenMotion(wxMouseEvent& event);
    void OnScreenEnter(wxMouseEvent& event);
    void OnScreenLeave(wxMouseEvent& event);
    // recording and playback
    void OnRecordToggle(wxCommandEvent& event);
    void OnOpenLogToggle(wxCommandEvent& event);
    // settings, colours, snapshot
    void OnSaveSettingsClick(wxCommandEvent& event);
    void OnCh1TabClick(wxCommandEvent& event);
    void OnCh1FftStripClick(wxCommandEvent& event);
    void OnCh2TabClick(wxCommandEvent& event);
    void OnCh2FftStripClick(wxCommandEvent& event);
    void OnMathTabClick(wxCommandEvent& event);
    void OnTriggerTabClick(wxCommandEvent& event);
    void OnCursorTabClick(wxCommandEvent& event);
    void OnCursorXStripClick(wxCommandEvent& event);
    void OnCursorX2StripClick(wxCommandEvent& event);
    void OnCursorYStripClick(wxCommandEvent& event);
    void OnCursorY2StripClick(wxCommandEvent& event);
    void OnDefaultColoursClick(wxCommandEvent& event);
    void OnSnapshotClick(wxCommandEvent& event);
    // run control
    void OnStartClick(wxCommandEvent& event);
    void OnTriggerModeClick(wxCommandEvent& event);
    void OnDisplayTimer(wxTimerEvent& event);
    void OnCountdownTimer(wxTimerEvent& event);
    void OnCountdownButtonClick(wxCommandEvent& event);
    // channel, math, time base, cursors, calibrator
    void OnCh1OnToggle(wxCommandEvent& event);
    void OnCh2OnToggle(wxCommandEvent& event);
    void OnCh1CouplingToggle(wxCommandEvent& event);
    void OnCh2CouplingToggle(wxCommandEvent& event);
    // Inv and FFT of either channel: what the screen shows only.
    void OnChannelViewToggle(wxCommandEvent& event);
    void OnVoltsSelect(wxCommandEvent& event);
    void OnTimeBaseSelect(wxCommandEvent& event);
    void OnMathOnToggle(wxCommandEvent& event);
    void OnMathFunctionClick(wxCommandEvent& event);
    void OnTriggerEdgeToggle(wxCommandEvent& event);
    void OnTriggerSourceClick(wxCommandEvent& event);
    void OnCursorXToggle(wxCommandEvent& event);
    void OnCursorYToggle(wxCommandEvent& event);
    void OnCursorChannelClick(wxCommandEvent& event);
    void OnDrawModeClick(wxCommandEvent& event);
    void OnCalOutputToggle(wxCommandEvent& event);
    void OnCalFrequencyClick(wxCommandEvent& event);
    // zero-level calibration, About, help, analyser
    void OnZeroCalClick(wxCommandEvent& event);
    void OnAboutClick(wxCommandEvent& event);
    void OnAnalyserButtonClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    // What the manual's viewer has to say (none found, unreadable), shown
    // through the dialog seam.
    void TellAboutManual(const std::string& text);

    // ------------------------------------------------------------------
    // Construction pieces (mainwindow/)
    void CreateControls();
    void ConnectEvents();
    void LoadToolPictures();
    void PaintAllTabCaptions();
    void PaintTabCaption(wxBitmapButton* button, const wxColour& colour, const wxString& caption);
    // The group tabs and their captions as written (untranslated), and one
    // tab's caption in the user's language (empty for a strip).
    std::vector<std::pair<wxBitmapButton*, const char*>> TabCaptions() const;
    wxString TabCaption(const wxBitmapButton* tab) const;
    // The display colours, read from their holder buttons now (GUI thread).
    qv::DisplayColours ReadDisplayColours() const;

    // ------------------------------------------------------------------
    // Device link (OrvelDeviceLink, OrvelDiscovery, OrvelPortLease, OrvelLinkLoss)
    void RefreshPortList();
    // The list's tool tip: the full name of the port it names now.
    void UpdatePortToolTip();
    // (Re)starts the watch of m_serialPorts (tests put other ports there).
    void StartPortWatch();
    void SetConnectionPicture(const char* resourceName);  // GUI thread
    // GUI thread: waits for the port as plan says, keeping the event loop
    // alive; with PortWaitEnd::OnClose a close asked for meanwhile ends the
    // wait (the lease is then empty, Outcome() GaveUp).
    enum class PortWaitEnd { OnClose, Never };
    // GUI thread: one pass of a wait that keeps the event loop alive.
    void KeepGuiAlive();
private:
    // A connection, search or reconnection: a block read under way is cut
    // short (it ends within a byte time-out), so the wait is short.
    static inline const qv::PortWait kLinkPortWait{std::chrono::milliseconds(10000), std::chrono::milliseconds(0)};
    // Until it has ended, controls that need an instrument say it is being
    // identified.
    bool m_startupIdentification = false;
    wxTimer m_startupTimer;
    // The computer's serial ports (GUI thread; tests may put others here).
    std::unique_ptr<qv::SerialPorts> m_serialPorts = qv::MakeSystemSerialPorts();
    wxString m_connectionPicture;  // resource name the indicator shows
    bool m_linkBusy = false;       // GUI: a connection attempt or search runs
    // GUI: why the last attempt could not open its port, for the user
    // (empty when it opened); the indicator's tool tip shows it.
    std::string m_portProblem;
    bool m_portsChangedPending = false;  // GUI: the watch spoke during m_linkBusy
    // Started by ConnectPortList on the GUI thread; its thread only posts
    // (PostToGui). Ended by StopThreads, before anything it posts to goes.
    std::unique_ptr<qv::PortWatch> m_portWatch;
    bool m_keepGuiAlive = false;   // GUI: identification yields to the event loop
private:
    // Link loss and reconnection (OrvelLinkLoss.cpp).
    bool m_resumeAfterReconnect = false;  // GUI: acquisition ran when the link went
    wxTimer m_reconnectTimer;             // GUI: ticks while the link is lost
    bool m_reconnectTimerBound = false;

public:
private:
    wxString m_connectionHint;                   // GUI: what the connection picture means now
public:
    // GUI thread, once a second: the connection picture's tool tip.
    void ShowLinkHealth();

    // ------------------------------------------------------------------
    // Screen (OrvelScreen*)
    void RenderScreen();
    // What a render draws: the controls and members it shows, copied out of
    // the window (GUI thread; the sample buffers under the data lock).
    qv::ScreenSnapshot TakeScreenSnapshot();
    void DrawGraticule(bool blitNow);
    double GetVoltsPerDiv(int channel);
    // The screen's size (OrvelScreenLayout.cpp): full screen (F11) shows the
    // screen alone; the scale the picture is drawn at now; a mouse position
    // on the screen panel in screen units (GUI thread).
    void SetScreenFullScreen(bool on);
    bool ScreenFullScreen() const { return m_screenFullScreen; }
    const qv::ScreenScaling& ScreenScale() const { return m_screenScaling; }
    int ScreenUnitsX(int panelX) const;
    int ScreenUnitsY(int panelY) const;
    // The zoom of live blocks (OrvelScreenZoom.cpp): the wheel over the time
    // axis, and a key of the zoom (true when it was one, and taken).
    void ZoomWithWheel(wxMouseEvent& event);
    bool ZoomKey(int key, int modifiers);
private:
    bool m_screenPaintConnected = false;  // the panel paints from the back buffer
public:
    wxMenu* BuildScreenMenu() const;
    void OnScreenMenu(wxCommandEvent& event);
    void OnScreenKey(wxKeyEvent& event);
    // The analysis tools (OrvelAnalysis.cpp): their entries of the screen's
    // menu and their keys (true when the key was one, and taken).
    void ConnectAnalysisMenu();
    void AppendAnalysisItems(wxMenu* menu) const;
    wxMenu* BuildMaskMenu() const;
    void OnAnalysisMenu(wxCommandEvent& event);
    bool AnalysisKey(int key, int modifiers);
    void ToggleStatistics();
    void ClearStatistics();
    // Auto-set (OrvelAutoSet.cpp), run over the session's blocks: pressed
    // again while it runs, it stops where it stands. Undo gives back the
    // settings before the last run.
    void StartAutoSet();
    void UndoAutoSet();
    bool AutoSetRunning() const { return m_autoSetRun != nullptr; }
    bool AutoSetUndoable() const { return m_autoSetUndo.has_value(); }
    // GUI thread, for each block the session published while it runs.
    void AutoSetBlock();
    // The mask test (OrvelMask.cpp): a mask made from the trace shown (false
    // when there is none to make it from), loaded, saved; the test on or off;
    // the band and counts for a render; a failed block's actions.
    bool MakeMaskFromTrace();
    void SetMaskTest(std::optional<qv::Mask> mask);
    void SwitchMaskTest(bool on);
    void LoadMask();
    void SaveMask();
    void AddMaskToSnapshot(qv::ScreenSnapshot& s);
    void OnMaskFailed();
    bool MaskTestOn() const { return m_maskTestOn; }
    const std::optional<qv::Mask>& CurrentMask() const { return m_mask; }
private:
    // The view auto-set reads and sets: the model and the zero lines.
    qv::AutoSetView CurrentAutoSetView() const;
    void ApplyAutoSetView(const qv::AutoSetView& view);
    void EndAutoSet(const wxString& status);
    // GUI thread; the session's listener reads m_autoSetActive to hand the
    // blocks over only while a run needs them.
    std::unique_ptr<qv::AutoSetRun> m_autoSetRun;
    std::optional<qv::AutoSetView> m_autoSetUndo;
    std::atomic<bool> m_autoSetActive{false};
    // GUI thread: the mask made or loaded last, whether the session tests
    // blocks against it, and the folder its files were last in.
    std::optional<qv::Mask> m_mask;
    bool m_maskTestOn = false;
    wxString m_maskFolder;
public:
    // The Export of the shown block (OrvelBlockExport.cpp): its entry of the
    // screen's menu (enabled when there is a block it can write), the file
    // dialog of the export table's formats, and the export itself: the path
    // written (the format of its name, else of the dialog's type
    // filterIndex, whose extension it then gets), or empty after a failure,
    // which is reported.
    void ConnectBlockExportMenu();
    void AppendBlockExportItems(wxMenu* menu) const;
    bool ShownBlockExportable() const;
    void OnBlockExportMenu(wxCommandEvent& event);
    wxString ExportShownBlock(const wxString& path, int filterIndex);
    // Takes new options: published for the pump (the spectrum's), saved, and
    // shown at once.
    void ChangeViewOptions(const qv::ViewOptions& options);
private:
    qv::ViewOptions m_viewOptions;  // GUI thread

public:
    // XY, persistence and the reference traces (OrvelScreenModes.cpp), all
    // on the GUI thread.
    void ConnectScreenModes();
    void AppendScreenModes(wxMenu* menu) const;
    void OnScreenModesMenu(wxCommandEvent& event);
    bool ScreenModesKey(int key, int modifiers);
    void ToggleXyMode();
    void SetPersistence(int blocks);
    void ClearPersistence();
    // Keeps the shown trace of a channel (0 CH1, 1 CH2) as REF A (0) or
    // REF B (1); false when the channel shows none.
    bool SaveReference(int which, int channel);
    // Loads one from a channel of a log or an export (CSV, NumPy, sigrok);
    // false with the reason in error.
    bool LoadReference(int which, int channel, const std::string& path, wxString* error);
    void ClearReference(int which);
    const qv::ReferenceSet& References() const { return m_references; }
    const qv::TracePersistence& Persistence() const { return m_persistence; }
private:
    void ShowScreenModesMessage(const wxString& text);
    qv::ReferenceSet m_references;
    // Every render draws it and the first render of each block adds that
    // block; m_persistedBlock is the block serial it last added.
    qv::TracePersistence m_persistence;
    std::uint64_t m_persistedBlock = 0;

public:
    // ------------------------------------------------------------------
    // Settings, colours, snapshot (OrvelSettings, OrvelColours, OrvelSnapshot)
    bool LoadSettings();
    // The front panel as a value, and back (mainwindow/OrvelFrontPanel.cpp):
    // the one binding of each control to the model.
    qv::FrontPanel ReadFrontPanel() const;
    void ShowFrontPanel(const qv::FrontPanel& panel);
    // The binding's table: a row per control (control, model field, label).
    struct FrontPanelRows;
    // Gathers every field from the controls and writes the file; false when
    // it could not be written.
    bool SaveSettings();
    void RefreshSettingsFile();
    void PickColour(wxBitmapButton* control, const wxString& caption);
    // Any thread: m_savedSettings copied or replaced under m_settingsFileMutex.
    qv::SettingsRecord SavedSettings();
    // Renderer, GUI thread, right after the back buffer reached the panel:
    // saves it when a snapshot is pending and clears the request.
    void SavePendingSnapshot();

    // ------------------------------------------------------------------
    // Recording and playback (OrvelRecording, OrvelPlayback*)
    //
    void FinishLogLoad(qv::LogLoadResult result, std::unique_ptr<qv::LogPlayback> playback,
                       const qv::SettingsRecord& record);
    // Cancels a load under way and joins its thread (closing, StopThreads).
    void AbandonLogLoad();
    // Open Log released, the controls as in the live view.
    void ReleaseOpenLog();
    // Open Log pressed with a file chosen: the log read and shown in
    // playback, or the user told why not.
    void OpenLogFile(const wxString& path);
    // GUI thread, once the window shows: the log named on the command line.
    void OpenLogAtStart();
    // GUI thread: releases RECORD and ends a running recording as releasing
    // it does. The stop takes the port once the exchange in flight has ended
    // (that block, or the stream up to "#SP" and its tail, is logged), then
    // closes the log and clears m_isRecording; acquisition resumes after.
    // With no recording running it only releases RECORD; during a start or
    // stop under way it does nothing. Called by Stop, a switch to Single and
    // a time-base change (panel/), and by a failed log write (posted).
    void StopRecording();
    void EndRecording();
    void OnLogWriteFailed(unsigned serial);  // posted when a body write failed

    // ------------------------------------------------------------------
    // Front panel (OrvelRunControl, OrvelChannelControls, OrvelZeroCalibration, ...), GUI thread only
    // Publishes the panel, then asks the pump to send the settings frame (in
    // the pause after a cycle, or with the next cycle): in this order the
    // exchange that consumes the flag always finds the new panel.
    void MarkSettingsChanged();
    // A change only the screen shows (Inv, FFT, math function, cursors,
    // drawing style): publishes the panel and draws it before returning.
    void ShowDisplayChange();
    // Sets the trigger source with its label; Normal/Single can be chosen
    // for a channel source only (the run mode itself stays). Every change of
    // the source goes through here: the button, a loaded record or log,
    // zero-level calibration.
    void SetTriggerSource(int source);
private:
    bool m_stopInProgress = false;  // Stop is waiting for the port

    // ------------------------------------------------------------------
    // Controls (the control inventory; created by CreateControls)
    wxScrolledWindow* m_scrolledWindow = nullptr;
    wxPanel* m_screenPanel = nullptr;
    wxPanel* m_portPanel = nullptr;
    wxPanel* m_ch1Panel = nullptr;
    wxPanel* m_ch2Panel = nullptr;
    wxPanel* m_timePanel = nullptr;
    wxPanel* m_triggerPanel = nullptr;
    wxPanel* m_mathPanel = nullptr;
    wxPanel* m_cursorPanel = nullptr;
    wxPanel* m_startPanel = nullptr;
    wxPanel* m_toolPanel = nullptr;
    wxPanel* m_calPanel = nullptr;
    wxPanel* m_logPanel = nullptr;

    wxBitmapButton* m_portTab = nullptr;
    wxButton* m_connectButton = nullptr;
    wxComboBox* m_portCombo = nullptr;
    wxGauge* m_searchGauge = nullptr;
    wxStaticBitmap* m_connectionBitmap = nullptr;
    wxStaticText* m_deviceStatusText = nullptr;

    wxBitmapButton* m_ch1Tab = nullptr;
    wxToggleButton* m_ch1OnToggle = nullptr;
    wxChoice* m_ch1VoltsChoice = nullptr;
    wxToggleButton* m_ch1CouplingToggle = nullptr;
    wxToggleButton* m_ch1InvertToggle = nullptr;
    wxToggleButton* m_ch1FftToggle = nullptr;
    wxBitmapButton* m_ch1FftStrip = nullptr;

    wxBitmapButton* m_ch2Tab = nullptr;
    wxToggleButton* m_ch2OnToggle = nullptr;
    wxChoice* m_ch2VoltsChoice = nullptr;
    wxToggleButton* m_ch2CouplingToggle = nullptr;
    wxToggleButton* m_ch2InvertToggle = nullptr;
    wxToggleButton* m_ch2FftToggle = nullptr;
    wxBitmapButton* m_ch2FftStrip = nullptr;

public:
    // One channel's controls, so that code handling both is written once.
    struct ChannelControls {
        wxBitmapButton* tab;
        wxBitmapButton* fftStrip;
        wxToggleButton* on;
        wxToggleButton* coupling;
        wxToggleButton* invert;
        wxToggleButton* fft;
        wxChoice* voltsChoice;  // the V/div choice; its selection is the channel's voltsIndex
        const char* caption;  // the tab's
    };
    std::array<ChannelControls, 2> Channels() const {
        return {{{m_ch1Tab, m_ch1FftStrip, m_ch1OnToggle, m_ch1CouplingToggle, m_ch1InvertToggle, m_ch1FftToggle,
                  m_ch1VoltsChoice, "CH1"},
                 {m_ch2Tab, m_ch2FftStrip, m_ch2OnToggle, m_ch2CouplingToggle, m_ch2InvertToggle, m_ch2FftToggle,
                  m_ch2VoltsChoice, "CH2"}}};
    }

private:
    wxBitmapButton* m_timeTab = nullptr;
    wxChoice* m_timeBaseChoice = nullptr;

    wxBitmapButton* m_triggerTab = nullptr;
    wxButton* m_triggerSourceButton = nullptr;
    wxToggleButton* m_triggerEdgeToggle = nullptr;
    wxButton* m_triggerModeButton = nullptr;
    wxChoice* m_singleTimeoutChoice = nullptr;
    wxButton* m_countdownButton = nullptr;

    wxBitmapButton* m_mathTab = nullptr;
    wxToggleButton* m_mathOnToggle = nullptr;
    wxButton* m_mathFunctionButton = nullptr;

    wxBitmapButton* m_cursorTab = nullptr;
    wxToggleButton* m_cursorXToggle = nullptr;
    wxBitmapButton* m_cursorXStrip = nullptr;
    wxToggleButton* m_cursorYToggle = nullptr;
    wxBitmapButton* m_cursorYStrip = nullptr;
    wxButton* m_cursorChannelButton = nullptr;
    wxToggleButton* m_cursorX2Toggle = nullptr;
    wxBitmapButton* m_cursorX2Strip = nullptr;
    wxToggleButton* m_cursorY2Toggle = nullptr;
    wxBitmapButton* m_cursorY2Strip = nullptr;

    wxStaticBitmap* m_warningBitmap = nullptr;
    wxStaticText* m_maxInputText = nullptr;
    wxStaticText* m_inputText = nullptr;
    wxButton* m_startButton = nullptr;

    wxBitmapButton* m_toolTab = nullptr;
    wxBitmapButton* m_snapshotButton = nullptr;
    wxBitmapButton* m_defaultColoursButton = nullptr;
    wxBitmapButton* m_drawModeButton = nullptr;
    wxBitmapButton* m_saveSettingsButton = nullptr;
    wxBitmapButton* m_searchButton = nullptr;
    wxBitmapButton* m_helpButton = nullptr;
    wxBitmapButton* m_aboutButton = nullptr;
    wxBitmapButton* m_wrenchButton = nullptr;

    wxBitmapButton* m_calTab = nullptr;
    wxToggleButton* m_calOutputToggle = nullptr;
    wxButton* m_calFrequencyButton = nullptr;
    wxButton* m_zeroCalButton = nullptr;

    wxBitmapButton* m_logTab = nullptr;
    wxToggleButton* m_recordToggle = nullptr;
    wxToggleButton* m_openLogToggle = nullptr;
    wxBitmapButton* m_analyserButton = nullptr;

    // Dialogs and help, created once, owned by the frame.
    wxColourDialog* m_colourDialog = nullptr;
    // One file dialog per kind of file, so each keeps its own folder, name
    // and filter: logs to record, logs to open, snapshots.
    wxFileDialog* m_saveFileDialog = nullptr;
    wxFileDialog* m_openFileDialog = nullptr;
    wxFileDialog* m_snapshotFileDialog = nullptr;
    std::unique_ptr<qv::HelpViewer> m_helpController;

    // Timers: display hint (ID_TIMER1) and block-read countdown (ID_TIMER2).
    wxTimer m_displayTimer;
    wxTimer m_countdownTimer;

    // Drawing surfaces (GUI thread only).
    wxBitmap* m_screenBitmap = nullptr;
    wxMemoryDC m_screenDC;
    // The picture is drawn here, then copied into m_screenBitmap; it keeps
    // the graticule and the laid-out texts from render to render.
    std::unique_ptr<qv::ScreenPixels> m_screenPixels;
    wxMemoryDC m_tabDC;
    wxBitmap m_tabBitmap;

    // The instrument session and what it tells the window: every call of
    // the listener comes from the session's pump (or the thread of the
    // command) and is handed to the GUI thread (mainwindow/OrvelSession.cpp).
    class SessionEvents : public qv::SessionListener {
    public:
        explicit SessionEvents(OrvelFrame& frame) : m_frame(frame) {}
        void BlockPublished() override;
        void RenderWanted() override;
        void SettingsSent() override;
        void SingleCaptureEnded(int firmwareVersion) override;
        void LateCaptureEnded() override;
        void LinkLost(bool wasRunning) override;
        void LogWriteFailed(unsigned serial) override;
        void MaskFailed() override;

    private:
        OrvelFrame& m_frame;
    };
    SessionEvents m_sessionEvents{*this};
    // Its pump is started with the redraw thread and stopped and joined
    // with it by StopThreads.
    qv::Session m_session{m_sessionEvents};

    // The redraw thread, joined by StopThreads before the frame's state goes away.
    RedrawPacer* m_redrawPacer = nullptr;
    std::atomic<bool> m_stopThreads{false};
    std::mutex m_threadMutex;
    std::condition_variable m_threadWake;
    bool m_renderWanted = false;  // under m_threadMutex
    std::atomic<bool> m_renderPending{false};
    std::atomic<unsigned> m_renderCount{0};  // renders completed, for pacing and tests
    // When the last render ended (steady clock ticks): written by the GUI
    // thread, read by the redraw thread to keep to the display's pace.
    std::atomic<std::int64_t> m_lastRenderTicks{0};

    // ------------------------------------------------------------------
    // Run state of the window (GUI thread unless noted).
    std::atomic<bool> m_snapshotPending{false};  // GUI only, atomic for symmetry with the renderer

    // The front panel's fields that no control holds: the trigger source
    // and level, the run mode, the math function, the cursors' channel, the
    // calibrator frequency and the drawing style (their buttons only name
    // them, the screen and the run controls show them). The fields a control
    // holds (a toggle's state, a choice's selection) are the control's and
    // are not kept here; ReadFrontPanel takes those from the controls.
    qv::FrontPanel m_panel;
    int m_hintCountdown = 0;

    int m_mathData[1024] = {0};  // the math trace last drawn

    // The screen's markers, cursors and POS, the drag under way and the hit
    // rectangles the last render recorded (GUI thread): the mouse handlers
    // step it, renders draw from it and store their rectangles and the pairs
    // across the screen in it, playback moves its POS and page offset. The
    // trigger level the marker shows is the front panel's (m_panel).
    qv::ScreenMouseState m_mouse;
    // Wheel rotation not yet a whole notch (GUI thread only).
    int m_wheelRotation = 0;

    // Snapshot (GUI thread).
    wxString m_snapshotFile;
    unsigned char m_snapshotType = 0;

    // Recording: the pump writes the open log while a recording runs.
    bool m_isPlayingBack = false;
    wxString m_logPath;
    bool m_logFailureReported = false;              // GUI
    bool m_recordTransition = false;                // GUI: a start or stop is under way

    // The loaded log (GUI thread): its raw body, converted window by window
    // as it is drawn; made by playback, released by the renderer once
    // playback has ended.
    std::unique_ptr<qv::LogPlayback> m_playback;
    int m_logSampleCount = 0;
    // The live view a shown log set aside (GUI thread): given back when
    // Open Log is released.
    qv::LiveViewKeeper m_liveView;
    // A large log being loaded (GUI thread; the job's worker touches only
    // its own state), its progress dialog and the timer that polls it.
    std::unique_ptr<qv::LogLoadJob> m_logLoad;
    qv::SettingsRecord m_logLoadRecord;
    wxProgressDialog* m_logLoadDialog = nullptr;
    wxTimer m_logLoadTimer;
    bool m_logLoadPolling = false;

    // How the window was started: its folders and the command line's port
    // (GUI thread; fixed after construction).
    FrameStart m_start;
    bool m_startCapturePending = false;  // GUI: m_start.startCapture not yet done

    // Settings record and file.
    qv::SettingsRecord m_savedSettings;
    bool m_settingsStored = true;
    std::mutex m_settingsFileMutex;  // one writer of the settings file at a time

private:
    // What only the window's own members use, by the section above that
    // declares its neighbours.

    // Threads and hand-off (mainwindow/OrvelThreads.cpp)
    template <typename Thread> void JoinThread(Thread*& thread);
    // Any thread: asks for a render soon. Requests made before it starts
    // drawing are one render.
    void RequestRender();
    // GUI thread: draws a change of a control now, or, within a display
    // frame of the last render, when that frame is over (a timer, which the
    // event loop serves ahead of posted calls).
    void RenderControlChange();
    // GUI thread: one render, counted and timed as the redraw thread's are.
    void RenderCounted();
    wxTimer m_controlRenderTimer;

    // Closing and modal dialogs (mainwindow/OrvelClosing.cpp), GUI thread.
    void OnFrameClose(wxCloseEvent& event);

    // Event handlers (attached with Connect in the constructor)
    void OnScreenWheel(wxMouseEvent& event);
    void OnPlaybackKey(wxKeyEvent& event);
    // A keyboard or wheel move of the playback window, shown at once.
    void MovePlayback(qv::PlaybackMove move);
    // The front panel's keys (panel/Shortcuts.h), seen before any control.
    void OnShortcutKey(wxKeyEvent& event);

    // Construction pieces (mainwindow/)
    // Tool tips on every control, names for the ones that show a picture.
    void ApplyControlHints();

    // Device link (OrvelDeviceLink, OrvelDiscovery, OrvelPortLease, OrvelLinkLoss)
    // GUI thread, posted by the port watch: the list again, the port in use
    // (or the one named) kept as the current value; while a connection
    // attempt or search runs, done once it has ended.
    void OnPortsChanged();
    // Starts the port watch and follows the list's text for its tool tip.
    void ConnectPortList();
    void ClosePort();
    // The session's connection to the port the list names, with the window
    // kept alive meanwhile (m_keepGuiAlive); true when an instrument
    // answered. A port that would not open shows red, m_portProblem saying why.
    bool ConnectSelectedPort();
    // The indicator, the labels, the title and the remembered port after an
    // identification on an opened port.
    void ShowIdentification(const qv::Identification& id);
    // Shows why a port would not open (or why a search found nothing).
    void TellWhyPortFailed(const std::string& text);
    qv::PortLease WaitForPort(const qv::PortWait& plan, PortWaitEnd end = PortWaitEnd::OnClose);
    // The start-up port named on the command line, selected (and listed
    // when the scan did not find it) in place of the remembered one.
    void SelectStartPort();
    // GUI thread, right after the window is first shown: the connection
    // attempt on the start-up port, identification on a helper thread.
    void ConnectAtStart();
    // GUI thread: true (and the user told) when no instrument is there for
    // what needs one, or it is still being identified.
    bool RefuseWithoutInstrument();
    // GUI thread: ends a recording (every byte kept), closes the port, shows
    // "Device missing" and waits for the same port to answer again.
    void OnLinkLost(bool wasRunning);
    void OnReconnectTimer(wxTimerEvent& event);
    // GUI thread: one attempt on the listed port; true when it answered.
    bool TryReconnect();

    // Screen (OrvelScreen*)
    // The back buffer, made on first use and selected into m_screenDC;
    // false when it cannot be made.
    bool PrepareBackBuffer();
    // The only way a picture reaches the panel: one copy of the back buffer.
    void ShowBackBuffer();
    // What a drag reads and moves of the front panel: m_panel's trigger,
    // with each channel's Inv from its toggle.
    qv::MouseTrigger DraggedTrigger();
    // Keeps the hit rectangles a render recorded; the others keep their values.
    void StoreHitRects(const qv::ScreenHitRects& rects);
    // Repaints the panel from the back buffer when the window system asks
    // (after an overlap), so an exposed panel never stays blank until the
    // next render. Connected by the first drawing into the back buffer.
    void OnScreenPaint(wxPaintEvent& event);
    // The screen's own options (OrvelScreenMenu.cpp): the right-click
    // menu, the measurement panel's key and "Quarvix.view". None of them
    // moves a control of the front panel.
    void ConnectScreenMenu();
    void OnScreenContextMenu(wxContextMenuEvent& event);
    void LoadViewOptions();

    // The screen's size (OrvelScreenLayout.cpp): the front panel keeps its
    // layout as the window grows and the screen panel takes the rest; full
    // screen shows the screen panel alone. Every change of the panel's size
    // or of the device's scale makes the picture anew at its new size.
    void OnFrontSize(wxSizeEvent& event);
    void LayoutFront();
    // A window moved to a display of another DPI: the front panel laid out
    // and its tabs painted again at the new scale.
    void OnDpiChanged(wxDPIChangedEvent& event);
    // The window's size and place into the view options, and back.
    void RememberWindowPlace();
    void RestoreWindowPlace();
    // The front panel's controls with where the first layout put them, in
    // the layout's units (OrvelPanelUnits.h), not the window's pixels.
    std::vector<std::pair<wxWindow*, qv::PixelRect>> m_frontPlaces;
    qv::ScreenScaling m_screenScaling;
    bool m_screenFullScreen = false;
    // A snapshot at the picture's own 600 x 400 while the screen is scaled.
    std::unique_ptr<qv::ScreenPixels> m_snapshotPixels;
    // The scales the cursors were last drawn at (OrvelScreenCursors.cpp):
    // a change of V/div or time base moves them to the same volts and
    // seconds at the new scales.
    qv::CursorScales m_cursorScales;
    bool m_cursorScalesKnown = false;
    void KeepCursorsInPlace();

    // Settings, colours, snapshot (OrvelSettings, OrvelColours, OrvelSnapshot)
    // Sets the front panel's controls from a record (colours aside): both
    // channels, the time base, trigger edge and source, math, and the
    // cursors with their hidden X2/Y2 partners. The settings file and a
    // log both apply their record through here.
    void ApplyRecordToPanel(const qv::SettingsRecord& record);
    void ReplaceSavedSettings(const qv::SettingsRecord& record);

    // Recording and playback (OrvelRecording, OrvelPlayback*)
    // Playback: the header checks and the body load of the log being read.
    bool SkipLogHeader(qv::LogReader& log);
    // Loads the body after the header (at once, or on a thread behind a
    // progress dialog for a large log), then enters the playback view.
    void StartLogLoad(std::unique_ptr<qv::LogReader> log, const qv::SettingsRecord& record);
    void OnLogLoadTimer(wxTimerEvent& event);
    void EndLogLoadDialog();
    // Recording internals (GUI thread unless noted).
    void StartRecording();
    void ReportLogWriteFailure(int error);
    void ApplyLogSettings(const qv::SettingsRecord& record);
    // Leaving playback: the front panel, the saved settings, the pair time
    // and the screen's position as they were before the first log showed.
    void KeepLiveView();
    void RestoreLiveView();
    void ShowRecordingMessage(const wxString& text);
    void EnableRecordingControls(bool enable);

    // Front panel (OrvelRunControl, OrvelChannelControls, OrvelZeroCalibration, ...), GUI thread only
    // Sets the countdown button's label only when it differs (no flicker).
    void SetCountdownLabel(const wxString& label);
    // Runs one calibration cycle and reports whether it delivered a block.
    bool RunCalibrationCycle();
    // Calibration's messages and question, through the dialog seam.
    int ShowCalibrationMessage(const wxString& text, long style);

    // Run state. Atomics: written by one thread, read by another.
    std::string SettingsFilePath() const;
    std::string LastPortFilePath() const;
    std::string ViewOptionsFilePath() const;
    // The file dialogs' first folder and the folder kept of a chosen file
    // (GUI thread; OrvelFiles.cpp).
    void StartDialogIn(wxFileDialog& dialog, const std::string& lastUsed, const std::string& standard);
    void RememberDialogFolder(std::string qv::ViewOptions::*kind, const wxString& chosenPath);
    // The local date and time, for the names the save dialogs propose.
    static std::tm LocalTimeNow();
};
