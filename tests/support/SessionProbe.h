#pragma once
// The tests' one way into the session's state (the session names
// SessionProbe its friend, and no code outside tests/ uses it): the flags,
// buffers and the line a test checks or sets up. Each reference is the
// session's member itself; the names are the session's.
#include "session/Session.h"

namespace qv {

struct SessionProbe {
    explicit SessionProbe(Session& session) : s(session) {}
    SessionProbe(const SessionProbe&) = delete;
    SessionProbe& operator=(const SessionProbe&) = delete;

    Session& s;
#define QV_SESSION_PROBE(name) decltype(Session::name)& name = s.name;
    QV_SESSION_PROBE(m_line)
    QV_SESSION_PROBE(m_rxBuffer)
    QV_SESSION_PROBE(m_isRunning)
    QV_SESSION_PROBE(m_settingsChanged)
    QV_SESSION_PROBE(m_isConnected)
    QV_SESSION_PROBE(m_zeroCalRunning)
    QV_SESSION_PROBE(m_rawReadBusy)
    QV_SESSION_PROBE(m_identity)
    QV_SESSION_PROBE(m_zeroOffsets)
    QV_SESSION_PROBE(m_firmwareVersion)
    QV_SESSION_PROBE(m_zeroCalValid)
    QV_SESSION_PROBE(m_lateCaptureUntil)
    QV_SESSION_PROBE(m_linkLost)
    QV_SESSION_PROBE(m_blocksPublished)
    QV_SESSION_PROBE(m_blockTicks)
    QV_SESSION_PROBE(m_portOwnership)
    QV_SESSION_PROBE(m_storeMutex)
    QV_SESSION_PROBE(m_store)
    QV_SESSION_PROBE(m_logFile)
    QV_SESSION_PROBE(m_logMutex)
    QV_SESSION_PROBE(m_isRecording)
    QV_SESSION_PROBE(m_recordScanMode)
    QV_SESSION_PROBE(m_recordTimeStep)
    QV_SESSION_PROBE(m_recordedTime)
#undef QV_SESSION_PROBE
    // The pump's own steps, run on the test's thread.
    bool SendSettingsInPause() { return s.SendSettingsInPause(); }
    void PumpPass() { s.PumpPass(); }
    void ReadStreamSlice() { s.ReadStreamSlice(); }
    void AcquisitionCycle() { s.AcquisitionCycle(); }
    bool WriteLogBytes(const unsigned char* data, std::size_t n) { return s.WriteLogBytes(data, n); }
};

}  // namespace qv
