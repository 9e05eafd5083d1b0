#pragma once
// The computer's serial ports with one more beside them: the port of the
// instrument built into the program (the demo's), listed last, named
// "Demo" and described as what it is.
#include <memory>

#include "device/BuiltInInstrument.h"
#include "device/SerialPorts.h"

namespace qv {

// The built-in instrument's port number: above every number a serial device
// gets on either platform (COM9999, /dev/pts/<k> as 4000 + k), so it is
// never one of theirs.
constexpr int kBuiltInPort = 1000000;
// Its entry in the port list; a text whose first word is "Demo" names it.
constexpr const char* kBuiltInPortName = "Demo";
constexpr const char* kBuiltInPortText = "Demo \xE2\x80\x93 the instrument simulated inside Quarvix";

class BuiltInPorts : public SerialPorts {
public:
    BuiltInPorts(std::unique_ptr<SerialPorts> system, std::shared_ptr<BuiltInInstrument> instrument);

    std::vector<int> ScanPortNumbers() const override;
    bool PortExists(int number) const override;
    std::string PortText(int number) const override;
    std::string PortLocation(int number) const override;
    int PortNumberFromText(const std::string& text) const override;
    std::unique_ptr<ByteLine> OpenPort(int number, OpenError& error) const override;
    std::string ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const override;
    std::unique_ptr<PortWatch> WatchPorts(std::function<void()> changed) const override;

private:
    std::unique_ptr<SerialPorts> m_system;
    std::shared_ptr<BuiltInInstrument> m_instrument;
};

}  // namespace qv
