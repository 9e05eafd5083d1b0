#include "screen/UnitText.h"

#include <cmath>

namespace qv {

namespace {

// 10^n for the few powers a ladder uses, exact in a float and a double.
template <typename T>
T PowerOfTen(int n) {
    T p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

template <typename T>
std::string LadderText(T value, std::initializer_list<UnitStep> ladder, ZeroUnit zero) {
    if (ladder.size() == 0) return FormatText("%g", static_cast<double>(value));
    const T magnitude = std::fabs(value);
    const UnitStep* step = ladder.end() - 1;
    if (value == 0 && zero == ZeroUnit::Largest) {
        step = ladder.begin();
    } else {
        for (const UnitStep& s : ladder) {
            // 1 / 10^n is the number nearest 10^-n, as a written 1e-3 is.
            const T threshold = s.power >= 0 ? PowerOfTen<T>(s.power) : T(1) / PowerOfTen<T>(-s.power);
            if (magnitude >= threshold) {
                step = &s;
                break;
            }
        }
    }
    // Divided or multiplied by an exact power of ten, never by its inexact
    // reciprocal: 0.0135 V is 13.5 mV, not 13.4999... mV.
    const T shown = step->power >= 0 ? value / PowerOfTen<T>(step->power) : value * PowerOfTen<T>(-step->power);
    return FormatText("%.*f%s", step->decimals, static_cast<double>(shown), step->unit);
}

}  // namespace

std::string UnitText(double value, std::initializer_list<UnitStep> ladder, ZeroUnit zero) {
    return LadderText(value, ladder, zero);
}

std::string UnitText(float value, std::initializer_list<UnitStep> ladder, ZeroUnit zero) {
    return LadderText(value, ladder, zero);
}

}  // namespace qv
