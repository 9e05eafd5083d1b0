// screen-probe: watches the program's window from outside, as the X server
// has it, and works out the live figures from what it saw and from the
// instrument simulator's traffic record. Built and run by
// tools/live/measure-screen.sh (its analyses checked by
// tests/e2e/screen_probe.sh); it needs only Xlib (and libXtst, opened at run
// time, to click and turn the wheel).
//
//   screen-probe watch [--scale=S] WINDOW X TOP BOTTOM SECONDS [AT:click:X:Y | AT:wheel:X:Y:BUTTON]...
//       Reads the one-pixel column X from row TOP to BOTTOM of WINDOW as
//       often as the server answers (about once a millisecond) and prints
//       "s T Y1 Y2" whenever the row of the CH1 trace (red) or of the CH2
//       trace (blue) in it moves by a pixel or more, and "a T0 T1 WHAT" for
//       each action done AT seconds after the start (T0 just before it was
//       sent, T1 once the server had it). Times are CLOCK_MONOTONIC seconds.
//       Ends with "p N MEDIAN MAX" (the reads and their intervals in ms) and
//       "w START END" (when the watch began and ended). S is the window's
//       pixels per screen unit (1 at the window's first size), printed as
//       "u S" for the analyses: the stamps' rows and CH1's moves scale with it.
//   screen-probe blocks RECORD SCREEN
//       Blocks shown over blocks delivered during the watch (its first 0.3 s
//       aside), and each shown block's last byte to its first screen.
//   screen-probe reaction RECORD SCREEN [vdiv]
//       For each action: the first screen on which CH1 has moved from where
//       it was; with vdiv, also whether the block then on screen was made
//       after the instrument was sent the new setting. An action whose move
//       comes only after the next action is counted apart, as not taken.
//       Prints the median and the 95th percentile (nearest rank) of the
//       actions timed, their range and count.
//
// A block is told from the next by the simulator's --stamp-blocks: CH2 is a
// flat line 60 + 10 * (k mod 8) screen units below its zero for block k.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TrafficRecord.h"

namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Rgb {
    double r, g, b;
};

// How much of a trace colour a pixel holds over a black screen: the pixel
// taken as a mix a * colour + (1 - a) * black, with what the mix leaves
// unexplained. Antialiased lines spread over two rows at part strength.
double Share(const Rgb& p, const Rgb& c) {
    const double dot = p.r * c.r + p.g * c.g + p.b * c.b;
    const double norm = c.r * c.r + c.g * c.g + c.b * c.b;
    const double a = dot / norm;
    const double dr = p.r - a * c.r, dg = p.g - a * c.g, db = p.b - a * c.b;
    const double rest = std::sqrt(dr * dr + dg * dg + db * db);
    return (a > 0.25 && rest < 40.0) ? std::min(a, 1.0) : 0.0;
}

// Weighted row of a trace colour in the column; NAN when absent.
double TraceRow(XImage* image, int top, int height, const Rgb& colour) {
    double sum = 0, weight = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned long px = XGetPixel(image, 0, y);
        const Rgb p{static_cast<double>((px >> 16) & 0xFF), static_cast<double>((px >> 8) & 0xFF),
                    static_cast<double>(px & 0xFF)};
        const double a = Share(p, colour);
        sum += a * (top + y);
        weight += a;
    }
    return weight > 0.4 ? sum / weight : NAN;
}

struct Action {
    double at;
    bool wheel;
    int x, y, button;
    std::string text;
};

using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);

int Watch(int argc, char** argv) {
    double scale = 1;
    if (argc > 2 && std::strncmp(argv[2], "--scale=", 8) == 0) {
        scale = std::atof(argv[2] + 8);
        if (!(scale > 0 && scale < 100)) return 2;
        --argc;
        ++argv;
    }
    if (argc < 7) return 2;
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const int column = std::atoi(argv[3]), top = std::atoi(argv[4]), bottom = std::atoi(argv[5]);
    const double seconds = std::atof(argv[6]);
    std::vector<Action> actions;
    for (int i = 7; i < argc; ++i) {
        Action a{};
        char kind[16] = {};
        if (std::sscanf(argv[i], "%lf:%15[a-z]:%d:%d:%d", &a.at, kind, &a.x, &a.y, &a.button) < 4) return 2;
        a.wheel = std::strcmp(kind, "wheel") == 0;
        if (!a.wheel) a.button = 1;
        a.text = argv[i];
        actions.push_back(a);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen-probe: no display\n");
        return 2;
    }
    FakeMotion motion = nullptr;
    FakeButton button = nullptr;
    if (!actions.empty()) {
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (xtst) {
            motion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
            button = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        }
        if (!motion || !button) {
            std::fprintf(stderr, "screen-probe: libXtst.so.6 is needed to act on the window\n");
            return 2;
        }
    }
    const int height = bottom - top;
    const Rgb red{255, 0, 0}, blue{0, 128, 255};
    std::printf("u %g\n", scale);
    const double start = Now();
    double last1 = NAN, last2 = NAN, lastRead = start;
    std::vector<double> intervals;
    std::size_t next = 0;
    for (;;) {
        const double now = Now();
        if (now - start >= seconds) break;
        if (next < actions.size() && now - start >= actions[next].at) {
            const Action& a = actions[next++];
            int wx = 0, wy = 0;
            Window child;
            XTranslateCoordinates(display, window, DefaultRootWindow(display), a.x, a.y, &wx, &wy, &child);
            const double t0 = Now();
            motion(display, -1, wx, wy, 0);
            button(display, static_cast<unsigned>(a.button), True, 0);
            button(display, static_cast<unsigned>(a.button), False, 0);
            XSync(display, False);
            std::printf("a %.6f %.6f %s\n", t0, Now(), a.text.c_str());
        }
        XImage* image = XGetImage(display, window, column, top, 1, static_cast<unsigned>(height), AllPlanes, ZPixmap);
        const double t = Now();
        intervals.push_back((t - lastRead) * 1000.0);
        lastRead = t;
        if (!image) continue;
        const double y1 = TraceRow(image, top, height, red);
        const double y2 = TraceRow(image, top, height, blue);
        XDestroyImage(image);
        const auto moved = [](double a, double b) {
            return std::isnan(a) != std::isnan(b) || (!std::isnan(a) && std::fabs(a - b) >= 1.0);
        };
        if (moved(y1, last1) || moved(y2, last2)) {
            std::printf("s %.6f %.1f %.1f\n", t, y1, y2);
            last1 = y1;
            last2 = y2;
        }
        const timespec pause{0, 300000};
        nanosleep(&pause, nullptr);
    }
    std::sort(intervals.begin(), intervals.end());
    if (!intervals.empty())
        std::printf("p %zu %.2f %.2f\n", intervals.size(), intervals[intervals.size() / 2], intervals.back());
    std::printf("w %.6f %.6f\n", start, Now());
    XCloseDisplay(display);
    return 0;
}

struct ScreenRead {
    double t, y1, y2;
};
struct ActionRead {
    double t0, t1;
    std::string text;
};

double g_watchStart = NAN, g_watchEnd = NAN;
double g_scale = 1;  // window pixels per screen unit, from the watch

void ReadScreen(const char* path, std::vector<ScreenRead>& reads, std::vector<ActionRead>& actions) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "s") {
            ScreenRead r{};
            std::string a, b;
            f >> r.t >> a >> b;
            r.y1 = a == "nan" ? NAN : std::atof(a.c_str());
            r.y2 = b == "nan" ? NAN : std::atof(b.c_str());
            reads.push_back(r);
        } else if (tag == "u") {
            double u = 0;
            if (f >> u && u > 0 && u < 100) g_scale = u;
        } else if (tag == "w") {
            f >> g_watchStart >> g_watchEnd;
        } else if (tag == "a") {
            ActionRead a{};
            f >> a.t0 >> a.t1 >> a.text;
            actions.push_back(a);
        }
    }
}

struct Block {
    long number;
    double first, last;  // monotonic seconds of its first and last byte on the line
};

// The simulator's answers, in the order sent: a text answer starts with a
// printable character and ends with CR LF; a block starts with its two
// length bytes. Capture blocks are numbered as the stamp numbers them.
std::vector<Block> ReadBlocks(const char* path, double& clock, std::vector<std::pair<double, std::string>>& commands) {
    const std::vector<qv::sim::RecordEntry> entries = qv::sim::ReadTrafficRecord(path);
    clock = NAN;
    for (const auto& e : entries)
        if (e.tag == "line" && e.text.rfind("clock ", 0) == 0) clock = std::atof(e.text.c_str() + 6);
    std::vector<Block> blocks;
    if (std::isnan(clock)) return blocks;
    long need = 0;     // bytes of the current item still to come
    bool inBlock = false, inText = false, haveHigh = false;
    int high = 0;
    unsigned char previous = 0;
    Block current{};
    long number = 0;
    for (const auto& e : entries) {
        const double t = clock + e.time;
        if (e.tag == "cmd") commands.emplace_back(t, e.text);
        if (e.tag == "line" && (e.text == "opened" || e.text == "closed")) {
            inBlock = inText = haveHigh = false;
            need = 0;
        }
        if (e.tag != "tx") continue;
        for (unsigned char byte : e.bytes) {
            if (inText) {
                if (previous == '\r' && byte == '\n') inText = false;
                previous = byte;
            } else if (inBlock) {
                if (!haveHigh) {
                    high = byte;
                    haveHigh = true;
                } else if (need < 0) {
                    need = (high << 8) | byte;
                    if (need == 0) inBlock = false;
                } else if (--need == 0) {
                    current.last = t;
                    blocks.push_back(current);
                    inBlock = false;
                }
            } else if (byte <= 8) {
                inBlock = true;
                haveHigh = true;
                high = byte;
                need = -1;
                current = Block{number++, t, t};
            } else {
                inText = true;
                previous = byte;
            }
        }
    }
    return blocks;
}

// What one analysis works from: the record's blocks and commands, and the
// probe's readings and actions.
struct Inputs {
    double clock = NAN;
    std::vector<std::pair<double, std::string>> commands;
    std::vector<Block> blocks;
    std::vector<ScreenRead> reads;
    std::vector<ActionRead> actions;
};

Inputs Load(const char* record, const char* screen) {
    Inputs in;
    in.blocks = ReadBlocks(record, in.clock, in.commands);
    ReadScreen(screen, in.reads, in.actions);
    return in;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

void PrintSpread(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("%s: none\n", what);
        return;
    }
    std::printf("%s: median %.1f ms (range %.1f-%.1f, n %zu)\n", what, Median(ms), ms.front(), ms.back(), ms.size());
}

// The 95th percentile by nearest rank: the smallest value that at least 95 %
// of the values do not exceed, so always one that was measured. Counted in
// whole ranks, as a product like 0.95 * 20 is not exact in floating point.
double Percentile95(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t rank = (95 * v.size() + 99) / 100;  // 1-based, ceil(0.95 n)
    return v[rank - 1];
}

// A reaction's figures: the slow ones are what a hand feels, so the tail
// is given beside the median.
void PrintReaction(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("%s: none\n", what);
        return;
    }
    std::printf("%s: median %.1f ms, 95th percentile %.1f ms (range %.1f-%.1f, n %zu)\n", what, Median(ms),
                Percentile95(ms), ms.front(), ms.back(), ms.size());
}

// The stamp each distinct CH2 row stands for, up to the unknown place of
// CH2's zero: rows 10 screen units apart, counted from the highest seen.
int StampRank(double y2, double top) { return static_cast<int>(std::lround((y2 - top) / (10.0 * g_scale))); }

// Which delivered block each screen reading shows: the latest one with that
// stamp whose last byte came before the reading. The unknown offset between
// rank and stamp is the one that makes no screen precede its block and the
// latencies least.
struct Shown {
    long number;
    double screen;
};
std::vector<Shown> MatchScreens(const std::vector<ScreenRead>& reads, const std::vector<Block>& blocks, double from,
                                double to) {
    double top = INFINITY;
    for (const auto& r : reads)
        if (r.t >= from && r.t <= to && !std::isnan(r.y2)) top = std::min(top, r.y2);
    std::vector<Shown> best;
    double bestMedian = INFINITY;
    for (int offset = 0; offset < 8; ++offset) {
        std::vector<Shown> shown;
        std::vector<double> lat;
        bool ok = true;
        for (const auto& r : reads) {
            if (r.t < from || r.t > to || std::isnan(r.y2)) continue;
            const int stamp = ((StampRank(r.y2, top) + offset) % 8 + 8) % 8;
            const Block* match = nullptr;
            for (const auto& b : blocks)
                if (b.last <= r.t && b.number % 8 == stamp) match = &b;
            if (!match) {
                ok = false;
                break;
            }
            if (!shown.empty() && shown.back().number == match->number) continue;  // the same block again
            shown.push_back({match->number, r.t});
            lat.push_back(r.t - match->last);
        }
        if (!ok || shown.empty()) continue;
        const double m = Median(lat);
        if (m < bestMedian) {
            bestMedian = m;
            best = shown;
        }
    }
    return best;
}

int Blocks(int argc, char** argv) {
    if (argc < 4) return 2;
    const Inputs in = Load(argv[2], argv[3]);
    const std::vector<Block>& blocks = in.blocks;
    if (std::isnan(in.clock) || std::isnan(g_watchStart)) {
        std::printf("no clock line in the traffic record, or the watch did not end\n");
        return 1;
    }
    const double from = g_watchStart + 0.3, to = g_watchEnd;
    const std::vector<Shown> shown = MatchScreens(in.reads, blocks, from, to);
    // Delivered: blocks whose last byte came inside the window, leaving the
    // last 0.2 s for the screen to follow.
    long delivered = 0, shownOfThem = 0;
    std::vector<double> ms;
    for (const auto& b : blocks) {
        if (b.last < from || b.last > to - 0.2) continue;
        ++delivered;
        // Its first screen only: a block seen again later is not a new one.
        for (const auto& s : shown)
            if (s.number == b.number) {
                ++shownOfThem;
                ms.push_back((s.screen - b.last) * 1000.0);
                break;
            }
    }
    std::printf("blocks shown %ld of %ld delivered: ratio %.3f\n", shownOfThem, delivered,
                delivered ? static_cast<double>(shownOfThem) / static_cast<double>(delivered) : 0.0);
    PrintSpread("last byte of a block to that block on screen", ms);
    return 0;
}

int Reaction(int argc, char** argv) {
    if (argc < 4) return 2;
    const bool vdiv = argc > 4 && std::strcmp(argv[4], "vdiv") == 0;
    const Inputs in = Load(argv[2], argv[3]);
    const std::vector<Block>& blocks = in.blocks;
    const std::vector<ScreenRead>& reads = in.reads;
    const auto& commands = in.commands;
    const std::vector<Shown> shown = MatchScreens(reads, blocks, -INFINITY, INFINITY);
    std::vector<double> ms;
    int unseen = 0, early = 0, untaken = 0;
    for (std::size_t k = 0; k < in.actions.size(); ++k) {
        const ActionRead& a = in.actions[k];
        double before = NAN;
        for (const auto& r : reads)
            if (r.t <= a.t0) before = r.y1;
        double seen = NAN;
        for (const auto& r : reads)
            if (r.t > a.t0 && !std::isnan(r.y1) && !std::isnan(before) && std::fabs(r.y1 - before) > 15.0 * g_scale) {
                seen = r.t;
                break;
            }
        if (std::isnan(seen)) {
            ++unseen;
            continue;
        }
        // A move that comes only after the next action was sent is that
        // action's: this one never reached the program (the toolkit can
        // drop a click that arrives with the pointer's jump onto a button).
        if (k + 1 < in.actions.size() && seen > in.actions[k + 1].t0) {
            ++untaken;
            continue;
        }
        ms.push_back((seen - a.t1) * 1000.0);
        if (vdiv) {
            // The first settings frame sent after the action, and the block on
            // screen then: it must have started after that frame went out.
            double set = NAN;
            for (const auto& c : commands)
                if (c.first > a.t0 && c.second.rfind("SET", 0) == 0) {
                    set = c.first;
                    break;
                }
            const Block* onScreen = nullptr;
            for (const auto& s : shown)
                if (s.screen <= seen)
                    for (const auto& b : blocks)
                        if (b.number == s.number) onScreen = &b;
            if (std::isnan(set) || !onScreen || onScreen->first < set) ++early;
        }
    }
    PrintReaction(vdiv ? "V/div change to the first screen from a block at the new setting" : "Inv to screen", ms);
    if (unseen) std::printf("  %d changes never reached the screen\n", unseen);
    if (untaken) std::printf("  %d changes not taken by the window: the screen moved only after the next one\n", untaken);
    if (vdiv) std::printf("  screens that moved before a block at the new setting had come: %d\n", early);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "watch") status = Watch(argc, argv);
    else if (mode == "blocks") status = Blocks(argc, argv);
    else if (mode == "reaction") status = Reaction(argc, argv);
    if (status == 2) std::fprintf(stderr, "usage: see the head of tools/live/screen-probe.cpp\n");
    return status;
}
