#pragma once
// The instrument session: the line to one instrument and everything done on
// it, with no window. It owns the port (through its lease), what the
// instrument said it is, the settings frame, the acquisition cycle in every
// mode (Normal, Single, roll and the stream of a recording), the single
// capture that timed firmware still sends after Stop, the link's health and
// its loss, the recording's log file, and the block store its views read.
//
// Thread contract (who calls what):
//  - The pump (its own std::thread, started by StartPump, joined by StopPump
//    and the destructor) runs the cycles. It reads the front panel only
//    from the copy published with Publish, writes the block store under its
//    lock, and tells the listener what happened; it calls nothing else.
//  - The controller (the window's GUI thread, or the command-line program's
//    main thread) publishes the panel and gives the commands: attaching and
//    closing the port, Start and Stop (SetRunning), recording, calibration.
//    A command that uses the line holds a PortLease first: WaitForPort keeps
//    the caller alive through the pump function it is given.
//  - Flags shared by both are atomics; the published panel, the block store,
//    the identity and the log each have a lock of their own.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "device/ByteLine.h"
#include "device/Identification.h"
#include "device/LinkHealth.h"
#include "device/PortLease.h"
#include "device/Protocol.h"
#include "device/SerialPorts.h"
#include "dsp/Decoding.h"
#include "dsp/MeasurementStatistics.h"
#include "dsp/Measurements.h"
#include "dsp/Reconstruction.h"
#include "dsp/SpectrumAverage.h"
#include "recording/LogFormat.h"
#include "recording/LogWriter.h"
#include "session/PanelState.h"
#include "session/SessionListener.h"
#include "settings/Mask.h"

namespace qv {

// What one channel shows: the last block, or the roll display.
struct ChannelData {
    int samples[1024] = {0};
    float spectrum[256] = {0};
    int peak = 0;  // the spectrum's peak bin
    ChannelMeasurements measurements;
    // The measurements' statistics since the settings they depend on last
    // changed, or since ClearStatistics.
    MeasurementStatistics statistics;
    // How the block's trace was made at a fast time base.
    FastTrace trace = FastTrace::Captured;
};

// The published blocks: whole blocks, written by the pump under the store's
// lock and copied out by the views under the same lock, so a view never
// sees parts of two blocks.
struct BlockStore {
    std::array<ChannelData, kChannelCount> channels{};
    int spectrumWindow = 0;  // the window the spectra were taken with
    int rollPos = 0;         // the roll display's next pair
    // The settings the block was taken at: a view labels it with these, not
    // with the panel, until a block taken at new ones arrives.
    SettingsFrameInput settings;
    bool settingsValid = false;
    // The settings the statistics run at; none before the first block.
    std::optional<MeasuredSettings> statisticsSettings;
    // Counts the blocks published, so a view tells a new block from one it
    // has shown (persistence keeps each block once).
    std::uint64_t blockSerial = 0;
    // The mask test's counts since the mask was set or its counts cleared,
    // and the last tested block's verdict.
    MaskCounts maskCounts;
    MaskVerdict lastMaskVerdict = MaskVerdict::Untested;
};

// What the instrument said it is, and its zero-level calibration.
struct InstrumentIdentity {
    std::string idText;
    std::string serialText;
    std::string btAddressText;
    // Empty when the instrument's answers gave no usable file name: no
    // calibration file is read or written for it.
    std::string calFileName;
    int firmwareVersion = -1;
};

// How long a Normal capture or a scan may take to come whole after it was
// asked for, at a time base: a trigger's wait, the capture, the line.
std::chrono::milliseconds ExpectedBlockTime(int timeBaseIndex);
// Silence beyond that is an instrument that no longer answers.
constexpr std::chrono::milliseconds kSilenceForLoss{3000};

class Session {
public:
    explicit Session(SessionListener& listener);
    ~Session();  // stops and joins the pump
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ------------------------------------------------------------------
    // The pump (session/SessionPump.cpp)
    void StartPump();
    // Stops the pump and joins it; a block read under way is cut short.
    // Safe to call more than once.
    void StopPump();
    bool Stopping() const { return m_stopping.load(); }
    bool PumpRunning() const { return m_pump.joinable(); }
    // Sleeps up to ms; false at once when the session stops.
    bool SleepUnlessStopping(int ms);

    // ------------------------------------------------------------------
    // The front panel (controller)
    // Takes a new panel for the pump; the instrument's firmware and zero
    // offsets are the session's own and replace the ones given.
    void Publish(PanelState panel);
    PanelState Panel() const;  // any thread
    // The instrument gets the published panel with the next exchange (in
    // the pause after a cycle, or first thing in the next one). Publish
    // first: the exchange that consumes the flag then finds the new panel.
    void MarkSettingsChanged() { m_settingsChanged = true; }
    std::atomic<bool>& SettingsChanged() { return m_settingsChanged; }

    // ------------------------------------------------------------------
    // The port (session/SessionLink.cpp)
    PortOwnership& Ownership() { return m_portOwnership; }
    // Controller: the port, waited for as plan says, pump run on each pass.
    PortLease WaitForPort(const PortWait& plan, const PortLease::Pump& pump);
    // Port owner: the line in use (null when none is open).
    ByteLine* Line() const { return m_line.get(); }
    bool HasLine() const { return m_line != nullptr; }
    // Port owner: takes a line that answered as the instrument's.
    void AttachLine(std::unique_ptr<ByteLine> line);
    // Port owner: closes the line; nothing it still carried can come later.
    void CloseLine();
    // The block read's countdown: a tick a second (the window's timer, or
    // the backstop when nobody ticks); 0 ends a read at its next byte
    // time-out.
    std::atomic<int>& BlockTicks() { return m_blockTicks; }

    // Port owner: the exchanges.
    void SendText(const char* text);
    // What still waits on the line is dropped first (or a late capture read
    // away), then the text is sent.
    void SendCommand(const char* text);
    void ReadReply(char (&reply)[kReplyBufferSize]);
    // Sends the frame of the published panel; 0 when the instrument said OK.
    int SendSettings();
    int ReadBlock(int& length, int* received = nullptr);
    void SendAbort();
    void SendStreamStop();
    void SendStreamStart();
    // Port owner: the settings blocks are taken at, as last sent (the
    // published panel before any frame went out).
    SettingsFrameInput CaptureSettings() const;

    // ------------------------------------------------------------------
    // Identification (session/SessionIdentity.cpp)
    // Port owner: "WHO", "SER", "BTA" on line, run on a helper thread while
    // pump keeps the caller alive (with no pump, here). When the instrument
    // answered, its identity is taken and its calibration file read from
    // dataFolder; the link counts as up (Connected) and not lost.
    Identification Identify(ByteLine& line, const std::string& dataFolder,
                            const std::function<void()>& pump = nullptr);
    InstrumentIdentity Identity() const;
    // What a connection attempt found.
    struct ConnectOutcome {
        bool opened = false;  // the port opened
        std::string problem;  // why it did not, for the user (empty when it did)
        Identification id;    // what answered on it
    };
    // Port owner: opens the port numbered `number` (typed: what the user
    // named it by, for the explanation of a failure) and identifies the
    // instrument behind it; the line is the session's when an instrument
    // answered, and no line is left otherwise. The connection, the port
    // search and the reconnection after a loss all come through here.
    ConnectOutcome Connect(const SerialPorts& ports, int number, const std::string& typed,
                           const std::string& dataFolder, const std::function<void()>& pump = nullptr);
    int FirmwareVersion() const { return m_firmwareVersion.load(); }
    void SetFirmwareVersion(int version) { m_firmwareVersion = version; }
    // The zero offsets of a channel (the instrument's calibration).
    ZeroOffsets ZeroOffsetsOf(int channel) const;
    void SetZeroOffsets(int channel, const ZeroOffsets& offsets);
    bool ZeroCalValid() const { return m_zeroCalValid.load(); }
    void SetZeroCalValid(bool valid) { m_zeroCalValid = valid; }
    std::atomic<bool>& Connected() { return m_isConnected; }

    // ------------------------------------------------------------------
    // Acquisition (session/SessionAcquisition.cpp)
    std::atomic<bool>& Running() { return m_isRunning; }
    // Any thread: a stream recording runs (the pump reads it in slices).
    bool StreamRecording() const;
    // Any thread: the pump's acquisition cycle runs, in Normal, Single or
    // roll capture (not while stopped, nor during a stream recording).
    bool AcquisitionCycleDue() const;
    // One cycle, taking the port for itself (the pump, or a calibration step
    // on the controller's thread): nothing happens when the port is taken.
    void RunAcquisitionCycle();
    // Start: the panel goes out at once when the port is free (and again
    // with the first cycle), then acquisition runs.
    void Start();
    std::uint64_t BlocksPublished() const { return m_blocksPublished.load(); }
    LinkHealth& Health() { return m_linkHealth; }

    // The block store and its lock.
    std::mutex& StoreMutex() const { return m_storeMutex; }
    BlockStore& Store() { return m_store; }  // under StoreMutex
    // A copy of the store, taken under its lock.
    BlockStore CopyStore() const;
    // The measurements' statistics start over (any thread).
    void ClearStatistics();
    // The mask each captured block is tested against (none: no test); its
    // counts start over with it, or alone (any thread).
    void SetMask(std::optional<Mask> mask);
    void ClearMaskCounts();
    // Zero-level calibration decodes uncorrected values while this is set.
    std::atomic<bool>& ZeroCalRunning() { return m_zeroCalRunning; }

    // ------------------------------------------------------------------
    // Late single capture (session/SessionLateCapture.cpp)
    bool LateCapturePossible() const;
    // Any thread: true while a late capture is awaited; ends the wait once
    // it can no longer come.
    bool LateCaptureAwaited();
    // Controller, at Stop of a single capture on timed firmware: true when
    // the capture may still come (the listener then hears when it is over).
    bool ExpectLateCapture();
    // Any thread: the late capture is no longer awaited.
    void EndLateCapture();

    // ------------------------------------------------------------------
    // Link loss (session/SessionLinkLoss.cpp)
    std::atomic<bool>& LinkLost() { return m_linkLost; }
    // Pump: acquisition stops and the listener is told, once per loss.
    void LoseLink();

    // ------------------------------------------------------------------
    // Recording (session/SessionRecording.cpp)
    std::atomic<bool>& Recording() { return m_isRecording; }
    bool ScanRecording() const { return m_recordScanMode.load(); }
    // Port owner: creates path and writes the header (error: the system's
    // error number when it could not). The body follows from the pump once
    // the lease goes: every streamed byte (scaled) in stream mode, each roll
    // block's pairs in scan mode (a scan time base).
    enum class RecordingStart { Started, NotCreated, NotWritten };
    RecordingStart StartRecording(const std::string& path, const LogHeader& header, int& error);
    // Controller: ends the recording with every byte it received: "#SP",
    // the port once the exchange in flight has ended, the stream's tail
    // read into the log (on a helper thread, pump run meanwhile), the file
    // closed. Returns the log's error (0 when every byte was written).
    int StopRecording(const PortWait& plan, const PortLease::Pump& pump);
    // Pump: appends body bytes; false when they could not be written (the
    // listener then hears it once per recording).
    bool WriteLogBytes(const unsigned char* data, std::size_t n);
    unsigned RecordingSerial() const { return m_recordingSerial.load(); }
    // Microseconds recorded (64 bits: an int wraps after 35 minutes).
    std::atomic<std::int64_t>& RecordedTime() { return m_recordedTime; }
    // Microseconds per sample pair of the recording's time base.
    std::atomic<int>& RecordTimeStep() { return m_recordTimeStep; }
    // The header a recording starts with: the settings record's image, the
    // zero offsets, the calibration file's name and the instrument's id.
    LogHeader MakeLogHeader(const SettingsImage& settings) const;

private:
    friend struct SessionProbe;  // tests/unit/session/SessionProbe.h

    void PumpLoop();
    // One pass of the pump, decided and done holding the port: a cycle, a
    // stream slice, or a late capture read away.
    void PumpPass();
    // The pause after each cycle; a settings change made in it goes out as
    // soon as it is made (looked for every kPauseWatchMs while cycles run).
    void PauseAfterCycle(int ms);
    static constexpr int kPauseWatchMs = 5;
    // A pending change sent now, holding the port, when the next cycle would
    // send it first; true when it went out.
    bool SendSettingsInPause();
    void SendSettingsIfDue();
    void AcquisitionCycle();
    void ReadStreamSlice();
    void StreamSliceHeld();
    void DropLateCaptureHeld();
    void EndSingleCapture(int firmwareVersion);
    void NoteFailedBlockRead(int received, bool countsAsSilence);
    void BuildSettingsFrame();
    void SqueezeFlatSignal(unsigned length);
    void DecodeBlock();
    void DecodeRollBlock(int length);
    // Under the store's lock: the block's measurements into the statistics.
    void AddToStatistics(const MeasuredSettings& now);
    // Under the store's lock: the block against the mask; true when it failed.
    bool TestAgainstMask(const SettingsFrameInput& taken, const PanelState& published);
    void BlockPublished();
    void DrainStreamTailIntoLog(const PortLease::Pump& pump);

    SessionListener& m_listener;

    // The pump and the waits.
    std::thread m_pump;
    std::atomic<bool> m_stopping{false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;

    // The published front panel.
    mutable std::mutex m_panelMutex;
    PanelState m_panel;

    // The port: used by whoever holds its lease.
    std::atomic<int> m_blockTicks{0};
    PortOwnership m_portOwnership{m_blockTicks};
    std::unique_ptr<ByteLine> m_line;
    SettingsFrame m_settingsFrame{};
    SettingsFrameInput m_frameInput;  // what m_settingsFrame was built from
    SettingsFrameInput m_sentInput;   // the last frame sent
    bool m_settingsSent = false;
    unsigned char m_rxBuffer[2050] = {0};

    // Run state.
    std::atomic<bool> m_isRunning{false};        // controller writes; pump reads; pump clears after Single
    std::atomic<bool> m_settingsChanged{false};  // controller sets; the pump consumes it
    std::atomic<bool> m_isConnected{false};
    std::atomic<bool> m_zeroCalRunning{false};
    std::atomic<bool> m_rawReadBusy{false};      // pump, around a stream slice

    // The instrument.
    mutable std::mutex m_identityMutex;
    InstrumentIdentity m_identity;
    std::array<ZeroOffsets, kChannelCount> m_zeroOffsets{};
    std::atomic<int> m_firmwareVersion{-1};
    std::atomic<bool> m_zeroCalValid{true};

    // The late single capture.
    std::atomic<std::int64_t> m_singleArmedAt{0};     // steady ns the last "SIN" went out
    std::atomic<int> m_singleArmedSeconds{0};         // that capture's own time-out
    std::atomic<std::int64_t> m_lateCaptureUntil{0};  // steady ns; 0: none awaited

    // The link.
    std::atomic<bool> m_linkLost{false};  // pump sets; an identification clears
    int m_emptyBlockReads = 0;            // pump: reads in a row with nothing received
    LinkHealth m_linkHealth;              // its own lock
    std::atomic<std::uint64_t> m_blocksPublished{0};

    // The block store and the decoder's state (whoever holds the port
    // decodes).
    mutable std::mutex m_storeMutex;
    BlockStore m_store;
    std::optional<Mask> m_mask;  // under the store's lock
    SpectrumAverages m_spectrumAverages;
    std::array<std::array<int, kWorkLength>, kChannelCount> m_reconstructionWork{};
    int m_interpScratch[kWorkLength] = {0};

    // The recording. The log: the header and the close by the controller,
    // the body by the pump, each under m_logMutex.
    LogWriter m_logFile;
    std::mutex m_logMutex;
    std::atomic<bool> m_isRecording{false};
    std::atomic<bool> m_recordScanMode{false};
    std::atomic<unsigned> m_recordingSerial{0};
    std::atomic<bool> m_logFailurePosted{false};
    std::atomic<int> m_recordTimeStep{0};
    std::atomic<std::int64_t> m_recordedTime{0};
};

}  // namespace qv
