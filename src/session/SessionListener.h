#pragma once
// What a view of the session hears. Every call may come from the session's
// pump (or from whichever thread gave the command that caused it): a view
// that has an event loop hands each one over to it. No lock of the session
// is held during a call, so a view may read the session from inside one
// (BlockPublished may copy the block store at once); it must not wait for
// the port there, which the pump may be holding.
#include <cstdint>

namespace qv {

class SessionListener {
public:
    virtual ~SessionListener() = default;
    // A whole block is in the store.
    virtual void BlockPublished() {}
    // The picture changed without a block (a late capture awaited or over).
    virtual void RenderWanted() {}
    // A settings frame went out with the published panel's settings.
    virtual void SettingsSent() {}
    // A single capture was delivered and acquisition stopped.
    virtual void SingleCaptureEnded(int /*firmwareVersion*/) {}
    // The single capture that Stop cut short came, or can come no more.
    virtual void LateCaptureEnded() {}
    // The line went away, or the instrument stopped answering; acquisition
    // has stopped. Told once per loss.
    virtual void LinkLost(bool /*wasRunning*/) {}
    // A body write of recording serial failed; told once per recording.
    virtual void LogWriteFailed(unsigned /*serial*/) {}
    // A block failed the mask test (after BlockPublished for it).
    virtual void MaskFailed() {}
};

}  // namespace qv
