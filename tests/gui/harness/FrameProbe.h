/*
 * Gives tests direct aliases to a window's private state: building a probe binds references to the
 * members of one OrvelFrame and to parts of its panel, mouse and session objects. Those fields are
 * not copied, so a write through a plain alias is seen by the window at once, and a probe is of
 * use only while its frame exists. The aliases are bound in declaration order and later ones are
 * reached through earlier ones, so f, m_mouse and session have to stay above the lines that use
 * them. Tests normally get a probe from Probe(), which builds one for the expression at hand.
 */
#pragma once
// The tests' one way into the main window's state (the window names
// OrvelFrameProbe its friend, and no code outside tests/ uses it): the
// controls a test clicks or reads, the flags, buffers and markers it checks.
// A test writes Probe(frame).m_startButton where the window's own members
// write m_startButton, so the names are the window's; each reference reads
// and writes the window's member itself. Member:: holds the same members as
// pointers to members, for tables of cases that name a control per row.
#include <ostream>

#include "mainwindow/OrvelFrame.h"
#include "support/SessionProbe.h"

// A field of the model held as an enumeration, which tests read, compare,
// print and set as the number it stands for.
template <typename E>
struct ByteOfField {
    // Bound by brace initialisation, as in m_mathMode{f.m_panel.math.function}. Holding a
    // reference deletes the implicit copy assignment, so to copy one field into another, convert
    // the source to int first.
    E& field;
    // Implicit on purpose of use: a test can compare the field with a plain number, with no cast,
    // even where E is a scoped enumeration.
    operator int() const { return static_cast<int>(field); }
    // Stores the number without a range check, so the caller has to pass one that stands for an
    // enumerator. Only the field changes; the assignment itself raises no event and updates no
    // control.
    ByteOfField& operator=(int value) {
        field = static_cast<E>(value);
        return *this;
    }
    // The cast to int prints digits even where E is based on a character type, which a stream
    // would print as a character. GoogleTest finds this operator through the argument's type when
    // it reports a failed comparison.
    friend std::ostream& operator<<(std::ostream& out, const ByteOfField& b) { return out << static_cast<int>(b.field); }
};

// Apart from the ByteOfField wrappers and the nested session probe, the members are aliases set by
// their default initialisers. A new alias needs only its own line, placed after whatever it is
// reached through.
struct OrvelFrameProbe {
    // Sets f alone; the default member initialisers then bind everything else from it. The frame
    // has to outlive the probe.
    explicit OrvelFrameProbe(OrvelFrame& frame) : f(frame) {}
    // Probe() can still return by value with copying deleted, because C++17 builds the returned
    // object directly in its destination.
    OrvelFrameProbe(const OrvelFrameProbe&) = delete;
    OrvelFrameProbe& operator=(const OrvelFrameProbe&) = delete;

    // Has to stay the first data member: members are initialised in declaration order, and the
    // initialisers below read f.
    OrvelFrame& f;
// QV_PROBE(m_linkBusy) becomes decltype(OrvelFrame::m_linkBusy)& m_linkBusy = f.m_linkBusy. Taking
// the type from the window keeps the alias right when a member's type changes, and a renamed
// member stops the build here. The added & also lets members that cannot be copied be listed.
#define QV_PROBE(name) decltype(OrvelFrame::name)& name = f.name;
    QV_PROBE(m_startupIdentification)
    QV_PROBE(m_serialPorts)
    QV_PROBE(m_connectionPicture)
    QV_PROBE(m_linkBusy)
    QV_PROBE(m_reconnectTimer)
    QV_PROBE(m_viewOptions)
    QV_PROBE(m_scrolledWindow)
    QV_PROBE(m_screenPanel)
    QV_PROBE(m_connectButton)
    QV_PROBE(m_portCombo)
    QV_PROBE(m_searchGauge)
    QV_PROBE(m_connectionBitmap)
    QV_PROBE(m_tabBitmap)
    QV_PROBE(m_deviceStatusText)
    QV_PROBE(m_ch1Tab)
    QV_PROBE(m_ch1OnToggle)
    QV_PROBE(m_ch1VoltsChoice)
    QV_PROBE(m_ch1CouplingToggle)
    QV_PROBE(m_ch1InvertToggle)
    QV_PROBE(m_ch1FftToggle)
    QV_PROBE(m_ch1FftStrip)
    QV_PROBE(m_ch2Tab)
    QV_PROBE(m_ch2OnToggle)
    QV_PROBE(m_ch2VoltsChoice)
    QV_PROBE(m_ch2CouplingToggle)
    QV_PROBE(m_ch2InvertToggle)
    QV_PROBE(m_ch2FftToggle)
    QV_PROBE(m_ch2FftStrip)
    QV_PROBE(m_timeTab)
    QV_PROBE(m_timeBaseChoice)
    QV_PROBE(m_triggerTab)
    QV_PROBE(m_triggerSourceButton)
    QV_PROBE(m_triggerEdgeToggle)
    QV_PROBE(m_triggerModeButton)
    QV_PROBE(m_singleTimeoutChoice)
    QV_PROBE(m_countdownButton)
    QV_PROBE(m_mathTab)
    QV_PROBE(m_mathOnToggle)
    QV_PROBE(m_mathFunctionButton)
    QV_PROBE(m_cursorTab)
    QV_PROBE(m_cursorXToggle)
    QV_PROBE(m_cursorXStrip)
    QV_PROBE(m_cursorYToggle)
    QV_PROBE(m_cursorYStrip)
    QV_PROBE(m_cursorChannelButton)
    QV_PROBE(m_cursorX2Toggle)
    QV_PROBE(m_cursorX2Strip)
    QV_PROBE(m_cursorY2Toggle)
    QV_PROBE(m_cursorY2Strip)
    QV_PROBE(m_maxInputText)
    QV_PROBE(m_inputText)
    QV_PROBE(m_startButton)
    QV_PROBE(m_snapshotButton)
    QV_PROBE(m_defaultColoursButton)
    QV_PROBE(m_drawModeButton)
    QV_PROBE(m_saveSettingsButton)
    QV_PROBE(m_searchButton)
    QV_PROBE(m_helpButton)
    QV_PROBE(m_aboutButton)
    QV_PROBE(m_calOutputToggle)
    QV_PROBE(m_calFrequencyButton)
    QV_PROBE(m_zeroCalButton)
    QV_PROBE(m_recordToggle)
    QV_PROBE(m_openLogToggle)
    QV_PROBE(m_analyserButton)
    QV_PROBE(m_colourDialog)
    QV_PROBE(m_saveFileDialog)
    QV_PROBE(m_openFileDialog)
    QV_PROBE(m_snapshotFileDialog)
    QV_PROBE(m_helpController)
    QV_PROBE(m_displayTimer)
    QV_PROBE(m_countdownTimer)
    QV_PROBE(m_screenBitmap)
    QV_PROBE(m_screenDC)
    QV_PROBE(m_screenPixels)
    QV_PROBE(m_redrawPacer)
    QV_PROBE(m_renderCount)
    QV_PROBE(m_lastRenderTicks)
    QV_PROBE(m_snapshotPending)
    QV_PROBE(m_hintCountdown)
    QV_PROBE(m_snapshotFile)
    QV_PROBE(m_snapshotType)
    QV_PROBE(m_isPlayingBack)
    QV_PROBE(m_logPath)
    QV_PROBE(m_playback)
    QV_PROBE(m_logSampleCount)
    QV_PROBE(m_logLoad)
    QV_PROBE(m_logLoadDialog)
    QV_PROBE(m_savedSettings)
    QV_PROBE(m_settingsStored)
    QV_PROBE(m_settingsFileMutex)
#undef QV_PROBE
    // The front panel's fields the window keeps (m_panel), by the names of
    // the members that once held them; the enumerations read and write as
    // the bytes those members held.
    qv::RunMode& m_runMode = f.m_panel.runMode;
    // Unlike m_runMode above, which is a plain reference and takes the enumeration's own values,
    // this wrapper takes and gives numbers.
    ByteOfField<qv::TriggerSource> m_triggerSource{f.m_panel.trigger.source};
    int& m_triggerLevel = f.m_panel.trigger.level;
    ByteOfField<qv::MathFunction> m_mathMode{f.m_panel.math.function};
    int& m_cursorChannel = f.m_panel.cursors.channel;
    int& m_calFrequency = f.m_panel.calibrator.frequency;
    ByteOfField<qv::DrawStyle> m_drawStyle{f.m_panel.drawStyle};
    // The window's mouse state (m_mouse), by the names of the members that
    // once held its fields.
    qv::ScreenMouseState& m_mouse = f.m_mouse;
    // From here on the aliases go through the m_mouse reference just bound, not through f.
    bool& m_isDragging = m_mouse.isDragging;
    // Index 0 is channel 1 and index 1 is channel 2, here as in the zero offsets further down.
    int& m_ch1ZeroY = m_mouse.channels[0].zeroY;
    int& m_ch2ZeroY = m_mouse.channels[1].zeroY;
    bool& m_ch1ZeroGrabbed = m_mouse.channels[0].zeroGrabbed;
    bool& m_ch2ZeroGrabbed = m_mouse.channels[1].zeroGrabbed;
    bool& m_mathZeroGrabbed = m_mouse.mathZeroGrabbed;
    bool& m_triggerLevelGrabbed = m_mouse.triggerLevelGrabbed;
    int& m_hOffset = m_mouse.hOffset;
    bool& m_hOffsetGrabbed = m_mouse.hOffsetGrabbed;
    int& m_hOffsetFine = m_mouse.hOffsetFine;
    int& m_cursorX1 = m_mouse.cursorX1;
    int& m_cursorX2 = m_mouse.cursorX2;
    int& m_cursorY1 = m_mouse.cursorY1;
    int& m_cursorY2 = m_mouse.cursorY2;
    bool& m_cursorY1Grabbed = m_mouse.cursorY1Grabbed;
    bool& m_pageRightPressed = m_mouse.pageRightPressed;
    qv::HitRect& m_hOffsetRect = m_mouse.hOffsetRect;
    qv::HitRect& m_pageRightRect = m_mouse.pageRightRect;
    qv::HitRect& m_pageLeftRect = m_mouse.pageLeftRect;
    int& m_screenPairs = m_mouse.screenPairs;
    // What moved into the session, by the names the tests knew it by.
    qv::SessionProbe session{f.m_session};
    qv::Session& m_session = f.m_session;
    // Reached through the session probe, not through f.m_session, so it has to follow the
    // declaration of session.
    qv::InstrumentIdentity& m_identity = session.m_identity;
    decltype(f.m_sessionEvents)& m_sessionEvents = f.m_sessionEvents;
    int& m_rollPos = session.m_store.rollPos;
    int& m_spectrumWindow = session.m_store.spectrumWindow;
    qv::SettingsFrameInput& m_blockSettings = session.m_store.settings;
    bool& m_blockSettingsValid = session.m_store.settingsValid;
    // No & is added in this group: decltype gives the type exactly as SessionProbe declares the
    // member, so the line is a reference only if the member there is one. Check that declaration
    // before adding a line in this form, or the probe may hold a copy that the session never sees.
    decltype(session.m_lateCaptureUntil) m_lateCaptureUntil = session.m_lateCaptureUntil;
    decltype(session.m_linkLost) m_linkLost = session.m_linkLost;
    decltype(session.m_blocksPublished) m_blocksPublished = session.m_blocksPublished;
    decltype(session.m_isRunning) m_isRunning = session.m_isRunning;
    decltype(session.m_settingsChanged) m_settingsChanged = session.m_settingsChanged;
    decltype(session.m_rawReadBusy) m_rawReadBusy = session.m_rawReadBusy;
    decltype(session.m_isRecording) m_isRecording = session.m_isRecording;
    decltype(session.m_recordScanMode) m_recordScanMode = session.m_recordScanMode;
    decltype(session.m_zeroCalRunning) m_zeroCalRunning = session.m_zeroCalRunning;
    // The name differs from the session's: a test's m_timeoutTicks is the session's m_blockTicks.
    // In the same way m_portHandle stands for m_line and m_dataMutex for m_storeMutex.
    decltype(session.m_blockTicks) m_timeoutTicks = session.m_blockTicks;
    decltype(session.m_portOwnership) m_portOwnership = session.m_portOwnership;
    decltype(session.m_isConnected) m_isConnected = session.m_isConnected;
    decltype(session.m_firmwareVersion) m_firmwareVersion = session.m_firmwareVersion;
    decltype(session.m_line) m_portHandle = session.m_line;
    decltype(session.m_rxBuffer) m_rxBuffer = session.m_rxBuffer;
    // The type is spelled out, so a change of the element type or of the length of six in the
    // session stops the build here.
    std::array<int, 6>& m_ch1ZeroOffsets = session.m_zeroOffsets[0];
    std::array<int, 6>& m_ch2ZeroOffsets = session.m_zeroOffsets[1];
    decltype(session.m_zeroCalValid) m_zeroCalValid = session.m_zeroCalValid;
    decltype(session.m_storeMutex) m_dataMutex = session.m_storeMutex;
    // Reading through this alias takes no lock. A test that needs one has to take it itself.
    std::array<qv::ChannelData, qv::kChannelCount>& m_channelData = session.m_store.channels;
    decltype(session.m_logFile) m_logFile = session.m_logFile;
    decltype(session.m_logMutex) m_logMutex = session.m_logMutex;
    decltype(session.m_recordTimeStep) m_recordTimeStep = session.m_recordTimeStep;
    decltype(session.m_recordedTime) m_recordedTime = session.m_recordedTime;

    // Needs no probe object: a table row can hold Member::m_ch1Tab and the test applies it later
    // as frame->*row.member. Access is checked where the member is named, here, so code that
    // merely applies the pointer needs no friendship.
    struct Member {
// auto keeps the exact pointer-to-member type. Pointers to members of different control types do
// not convert to one another, so such controls cannot share one plainly typed table column.
#define QV_MEMBER(name) static constexpr auto name = &OrvelFrame::name;
        QV_MEMBER(m_portTab)
        QV_MEMBER(m_ch1Tab)
        QV_MEMBER(m_ch1OnToggle)
        QV_MEMBER(m_ch1CouplingToggle)
        QV_MEMBER(m_ch1InvertToggle)
        QV_MEMBER(m_ch1FftToggle)
        QV_MEMBER(m_ch1FftStrip)
        QV_MEMBER(m_ch2Tab)
        QV_MEMBER(m_ch2OnToggle)
        QV_MEMBER(m_ch2CouplingToggle)
        QV_MEMBER(m_ch2InvertToggle)
        QV_MEMBER(m_ch2FftToggle)
        QV_MEMBER(m_ch2FftStrip)
        QV_MEMBER(m_timeTab)
        QV_MEMBER(m_triggerTab)
        QV_MEMBER(m_triggerEdgeToggle)
        QV_MEMBER(m_mathTab)
        QV_MEMBER(m_mathOnToggle)
        QV_MEMBER(m_cursorTab)
        QV_MEMBER(m_cursorXStrip)
        QV_MEMBER(m_cursorYStrip)
        QV_MEMBER(m_cursorX2Strip)
        QV_MEMBER(m_cursorY2Strip)
        QV_MEMBER(m_toolTab)
        QV_MEMBER(m_snapshotButton)
        QV_MEMBER(m_defaultColoursButton)
        QV_MEMBER(m_drawModeButton)
        QV_MEMBER(m_saveSettingsButton)
        QV_MEMBER(m_searchButton)
        QV_MEMBER(m_helpButton)
        QV_MEMBER(m_aboutButton)
        QV_MEMBER(m_wrenchButton)
        QV_MEMBER(m_calTab)
        QV_MEMBER(m_calOutputToggle)
        QV_MEMBER(m_logTab)
        QV_MEMBER(m_analyserButton)
#undef QV_MEMBER
    };
};

// The temporary probe lasts to the end of the full expression, but an alias such as m_hOffset
// refers to the window's own field, so a reference taken from it stays good as long as the frame
// does.
inline OrvelFrameProbe Probe(OrvelFrame& frame) { return OrvelFrameProbe(frame); }
// The pointer is dereferenced unchecked, so it must not be null; a fixture's frame is null until
// its SetUp has run.
inline OrvelFrameProbe Probe(OrvelFrame* frame) { return OrvelFrameProbe(*frame); }
