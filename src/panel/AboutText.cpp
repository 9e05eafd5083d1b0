#include "panel/AboutText.h"

namespace qv {

const char* AboutDescription() {
    // The program names no web page of its own, so the description ends
    // with the instrument's kind.
    return "Quarvix for \nWindows \nver: 1.10\nbuild: 11.jul.2016.\n\nBluetooth/USB oscilloscope\n";
}

const char* AboutVersionText(int firmwareVersion) {
    switch (firmwareVersion) {
        case 100: return "Quarvix ver 1.00 connected";
        case 101: return "Quarvix ver 1.01 connected";
        case 110: return "Quarvix ver 1.10 connected";
        case 120: return "Quarvix ver 1.20 connected";
        case 200: return "Quarvix ver 2.00 connected";
        case 201: return "Quarvix ver 2.01 connected";
        case 210: return "Quarvix ver 2.10 connected";
        default: return "Quarvix not connected";
    }
}

}  // namespace qv
