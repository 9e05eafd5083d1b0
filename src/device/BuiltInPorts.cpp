/*
 * Adds the built-in instrument's port to the system's serial ports. Calls given a port number
 * compare it with kBuiltInPort: a match is answered here, and another number goes unchanged to the
 * wrapped SerialPorts.
 */
#include "device/BuiltInPorts.h"

namespace qv {

BuiltInPorts::BuiltInPorts(std::unique_ptr<SerialPorts> system, std::shared_ptr<BuiltInInstrument> instrument)
    : m_system(std::move(system)), m_instrument(std::move(instrument)) {}

std::vector<int> BuiltInPorts::ScanPortNumbers() const {
    std::vector<int> numbers = m_system->ScanPortNumbers();
    numbers.push_back(kBuiltInPort);
    return numbers;
}

bool BuiltInPorts::PortExists(int number) const {
    return number == kBuiltInPort || m_system->PortExists(number);
}

std::string BuiltInPorts::PortText(int number) const {
    return number == kBuiltInPort ? kBuiltInPortText : m_system->PortText(number);
}

std::string BuiltInPorts::PortLocation(int number) const {
    return number == kBuiltInPort ? kBuiltInPortText : m_system->PortLocation(number);
}

// The full list entry is cut at its first space to "Demo"; a bare "Demo" matches too, since find
// then returns npos and substr keeps the whole text. Case counts: "demo" goes to the system's
// ports.
int BuiltInPorts::PortNumberFromText(const std::string& text) const {
    // As every port text: the first word names the port.
    if (text.substr(0, text.find(' ')) == kBuiltInPortName) return kBuiltInPort;
    return m_system->PortNumberFromText(text);
}

std::unique_ptr<ByteLine> BuiltInPorts::OpenPort(int number, OpenError& error) const {
    if (number != kBuiltInPort) return m_system->OpenPort(number, error);
    std::unique_ptr<ByteLine> line = m_instrument->Open();
    // Written only when no line came; on success the caller's error stays as it was.
    if (!line) error = OpenError{OpenFault::Busy, 0};
    return line;
}

std::string BuiltInPorts::ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const {
    if (number != kBuiltInPort) return m_system->ExplainOpenFailure(text, number, error);
    return "The demo instrument is already connected; only one connection to it can be open at a time.";
}

// The system's watch is enough: ScanPortNumbers lists the built-in port every time, so it never
// comes or goes.
std::unique_ptr<PortWatch> BuiltInPorts::WatchPorts(std::function<void()> changed) const {
    return m_system->WatchPorts(std::move(changed));
}

}  // namespace qv
