/*
 * Turns stored bytes into enumerators; each public function passes its enumeration's first and
 * last value to FromByte, which checks the range.
 */
#include "model/FrontPanel.h"

namespace qv {
namespace {

// Needs an enumeration without gaps. RunMode runs from 1 to 2, so byte 2 gives Single, while 0 and
// 3 give the fallback.
template <typename E>
E FromByte(int byte, E first, E last, E fallback) {
    return byte >= ByteOf(first) && byte <= ByteOf(last) ? static_cast<E>(byte) : fallback;
}

}  // namespace

TriggerSource TriggerSourceFromByte(int byte, TriggerSource fallback) {
    return FromByte(byte, TriggerSource::Ch1, TriggerSource::Line, fallback);
}

MathFunction MathFunctionFromByte(int byte, MathFunction fallback) {
    return FromByte(byte, MathFunction::Ch1PlusCh2, MathFunction::Ch2MinusCh1, fallback);
}

RunMode RunModeFromByte(int byte, RunMode fallback) { return FromByte(byte, RunMode::Normal, RunMode::Single, fallback); }

DrawStyle DrawStyleFromByte(int byte, DrawStyle fallback) {
    return FromByte(byte, DrawStyle::Dots, DrawStyle::Stairs, fallback);
}

}  // namespace qv
