// A lost link: the line has gone (a hang-up, an I/O error, the device node
// removed), or Normal and roll reads keep receiving nothing. Acquisition
// stops and the listener is told once; what follows (the recording closed
// with every byte it received, the line closed, the way back) is the
// controller's.
#include "session/Session.h"

namespace qv {

namespace {

// Normal or roll block reads in a row that receive nothing before the link
// counts as lost (each waits out its whole block time-out).
constexpr int kSilentReadsForLoss = 3;

}  // namespace

void Session::NoteFailedBlockRead(int received, bool countsAsSilence) {
    m_linkHealth.NoteFailedRead();
    if (received > 0 || !countsAsSilence) m_emptyBlockReads = 0;
    else ++m_emptyBlockReads;
    if ((m_line && m_line->Lost()) || m_emptyBlockReads >= kSilentReadsForLoss) LoseLink();
}

void Session::LoseLink() {
    m_emptyBlockReads = 0;
    const bool wasRunning = m_isRunning.exchange(false);
    if (m_linkLost.exchange(true)) return;
    m_listener.LinkLost(wasRunning);
}

}  // namespace qv
