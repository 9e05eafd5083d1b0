// A lost link: the line has gone (a hang-up, an I/O error, the device node
// removed), or a Normal or roll read received nothing for kSilenceForLoss
// after its block was due (ReadBlock ends it then). Acquisition
// stops and the listener is told once; what follows (the recording closed
// with every byte it received, the line closed, the way back) is the
// controller's.
#include "session/Session.h"

namespace qv {

namespace {

// A silent read waits kSilenceForLoss past its block's due time: one is
// enough to tell an instrument that has stopped answering.
constexpr int kSilentReadsForLoss = 1;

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
