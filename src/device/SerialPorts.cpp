#include "device/SerialPorts.h"

#include <algorithm>

namespace qv {

PortChoice ChoosePorts(const SerialPorts& ports, std::optional<int> rememberedPort) {
    PortChoice choice;
    choice.numbers = ports.ScanPortNumbers();
    std::sort(choice.numbers.begin(), choice.numbers.end());
    const int wanted = rememberedPort ? *rememberedPort : 1;
    const auto listed = [&](int n) {
        return std::find(choice.numbers.begin(), choice.numbers.end(), n) != choice.numbers.end();
    };
    // Only a port that really answered last time is added; the default port 1
    // is selected when the scan found it, and never added on its own.
    if (rememberedPort && !listed(wanted) && ports.PortExists(wanted)) {
        choice.numbers.insert(std::upper_bound(choice.numbers.begin(), choice.numbers.end(), wanted), wanted);
    }
    if (choice.numbers.empty()) return choice;
    choice.selected = 0;
    for (std::size_t i = 0; i < choice.numbers.size(); ++i)
        if (choice.numbers[i] == wanted) choice.selected = static_cast<int>(i);
    return choice;
}

}  // namespace qv
