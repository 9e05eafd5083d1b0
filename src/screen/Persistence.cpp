/*
 * Keeps an age for each graticule pixel of each channel, so that traces of earlier blocks can be
 * shown dimmed. Age 0 is an empty cell, 1 the newest block, 2 and more the older ones. Begin comes
 * first: it clears or ages the cells and decides whether marks are accepted. Draw paints the cells
 * of age 2 or more, and a trace drawn into the surface from Stamp sets its cells to 1. A span of
 * touched rows per column keeps Age and Draw from walking the whole picture.
 */
#include "screen/Persistence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv {

bool IsPersistenceChoice(int blocks) {
    return std::find(std::begin(kPersistenceChoices), std::end(kPersistenceChoices), blocks) !=
           std::end(kPersistenceChoices);
}

// Ages 0 and 1 give no brightness, since an empty cell and the newest block are not drawn from
// here.
double PersistenceBrightness(int age, int blocks) {
    if (age < 2) return 0;
    if (blocks == kPersistenceInfinite) return 0.45;
    if (blocks < 2 || age > blocks) return 0;
    // Age 2 at 0.6, age N at 0.15, evenly between.
    const double t = blocks > 2 ? static_cast<double>(age - 2) / (blocks - 2) : 0.0;
    // With 5 blocks, ages 2, 3, 4 and 5 give 0.6, 0.45, 0.3 and 0.15. With 2 blocks t is held at
    // 0, which avoids dividing by zero.
    return 0.6 - 0.45 * t;
}

Rgb Dimmed(Rgb colour, double brightness) {
    // Held to 0..1 so that a scaled part still fits its byte: 200 at 0.6 becomes 120.
    brightness = std::clamp(brightness, 0.0, 1.0);
    auto part = [brightness](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * brightness)); };
    return Rgb{part(colour.r), part(colour.g), part(colour.b)};
}

// A number that is not one of the choices turns persistence off. Either way the kept traces are
// dropped, as their ages were counted under the old setting.
void TracePersistence::SetBlocks(int blocks) {
    m_blocks = IsPersistenceChoice(blocks) ? blocks : kPersistenceOff;
    Clear();
}

// An empty vector means nothing was stamped for that channel, and Cells fills it again when
// needed. Forgetting the key makes the next Begin start afresh.
void TracePersistence::Clear() {
    for (std::vector<std::uint16_t>& cells : m_cells) cells.clear();
    for (std::vector<RowSpan>& spans : m_spans) spans.clear();
    m_keyKnown = false;
    m_stamping = false;
}

// The cells of a channel are made at its first mark. They lie column by column, at col * kRows +
// row, so a vertical run is contiguous; the spans are made together with them.
std::uint16_t* TracePersistence::Cells(int channel) {
    std::vector<std::uint16_t>& cells = m_cells[static_cast<std::size_t>(channel)];
    if (cells.empty()) {
        cells.assign(static_cast<std::size_t>(kColumns) * kRows, 0);
        m_spans[static_cast<std::size_t>(channel)].assign(static_cast<std::size_t>(kColumns), RowSpan{});
    }
    return cells.data();
}

void TracePersistence::Age() {
    for (int c = 0; c < kChannelCount; ++c) {
        std::vector<std::uint16_t>& cells = m_cells[static_cast<std::size_t>(c)];
        if (cells.empty()) continue;
        for (int col = 0; col < kColumns; ++col) {
            const RowSpan span = m_spans[static_cast<std::size_t>(c)][static_cast<std::size_t>(col)];
            std::uint16_t* column = cells.data() + static_cast<std::size_t>(col) * kRows;
            // A span is not narrowed when cells expire, so empty cells inside it are expected and
            // skipped.
            for (int row = span.first; row <= span.last; ++row) {
                std::uint16_t& age = column[row];
                if (age == 0) continue;
                // With 5 blocks a stamped cell goes from 1 through 2, 3 and 4 to 5, and the fifth
                // call empties it.
                if (m_blocks == kPersistenceInfinite)
                    age = 2;  // every old block alike: it stays, it does not fade
                else
                    age = age >= m_blocks ? 0 : static_cast<std::uint16_t>(age + 1);
            }
        }
    }
}

void TracePersistence::Begin(std::uint64_t settingsKey, bool newBlock) {
    // Stays false when the same block is drawn again at the same settings, so a mere redraw
    // neither ages nor marks anything.
    m_stamping = false;
    if (!On()) return;
    if (!m_keyKnown || settingsKey != m_key) {
        // Must come before the key is stored, because Clear forgets the key and switches stamping
        // off.
        Clear();
        m_key = settingsKey;
        m_keyKnown = true;
        // The first block at new settings is the live one: kept from now on.
        m_stamping = true;
        return;
    }
    if (!newBlock) return;
    // Ageing comes before the new marks, or the new block would be aged along with the old ones.
    Age();
    m_stamping = true;
}

void TracePersistence::Draw(DrawSurface& s, const std::array<Rgb, kChannelCount>& colours) const {
    if (!On()) return;
    // Infinite persistence knows only age 2, so one shade is enough.
    const int oldest = m_blocks == kPersistenceInfinite ? 2 : std::max(m_blocks, 2);
    for (int c = 0; c < kChannelCount; ++c) {
        const std::vector<std::uint16_t>& cells = m_cells[static_cast<std::size_t>(c)];
        if (cells.empty()) continue;
        // The colour of each age, worked out once a render.
        std::array<Rgb, 17> shade{};
        for (int age = 2; age <= oldest && age < static_cast<int>(shade.size()); ++age)
            shade[static_cast<std::size_t>(age)] = Dimmed(colours[static_cast<std::size_t>(c)],
                                                          PersistenceBrightness(age, m_blocks));
        for (int col = 0; col < kColumns; ++col) {
            const std::uint16_t* column = cells.data() + static_cast<std::size_t>(col) * kRows;
            const RowSpan span = m_spans[static_cast<std::size_t>(c)][static_cast<std::size_t>(col)];
            // Neighbouring rows of equal age are drawn as one strip: rows 40 to 44 at age 3 become
            // a single rectangle 1 wide and 5 high.
            for (int row = span.first; row <= span.last;) {
                const int age = column[row];
                if (age < 2) {
                    ++row;
                    continue;
                }
                int end = row + 1;
                while (end <= span.last && column[end] == age) ++end;
                // The table ends at age 16; the test keeps an older cell from reading past it.
                if (age < static_cast<int>(shade.size()))
                    s.FillRectangle(kLeft + col, kTop + row, 1, end - row, shade[static_cast<std::size_t>(age)]);
                row = end;
            }
        }
    }
}

// One stamp surface serves all channels, so a reference from an earlier call also changes channel
// here. Finish one channel's trace before asking for the next.
DrawSurface& TracePersistence::Stamp(int channel) {
    m_stamp.channel = std::clamp(channel, 0, kChannelCount - 1);
    return m_stamp;
}

int TracePersistence::AgeAt(int channel, int x, int y) const {
    if (channel < 0 || channel >= kChannelCount) return 0;
    const std::vector<std::uint16_t>& cells = m_cells[static_cast<std::size_t>(channel)];
    const int col = x - kLeft, row = y - kTop;
    if (cells.empty() || col < 0 || col >= kColumns || row < 0 || row >= kRows) return 0;
    return cells[static_cast<std::size_t>(col) * kRows + static_cast<std::size_t>(row)];
}

// Cells of the newest block, at age 1, are not counted.
int TracePersistence::KeptCells(int channel) const {
    if (channel < 0 || channel >= kChannelCount) return 0;
    const std::vector<std::uint16_t>& cells = m_cells[static_cast<std::size_t>(channel)];
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](std::uint16_t a) { return a >= 2; }));
}

void TracePersistence::StampSurface::Mark(int x, int y) {
    if (!m_owner.Stamping()) return;
    // The pen's width is spread around the point: width 1 covers offset 0, width 2 covers 0 and 1,
    // width 3 covers -1 to 1.
    const int low = -(m_width - 1) / 2, high = m_width / 2;
    std::uint16_t* cells = nullptr;
    for (int dx = low; dx <= std::max(high, low); ++dx) {
        const int col = x + dx - kLeft;
        if (col < 0 || col >= kColumns) continue;
        for (int dy = low; dy <= std::max(high, low); ++dy) {
            const int row = y + dy - kTop;
            if (row < 0 || row >= kRows) continue;
            // Fetched only once a pixel falls inside the graticule, so a trace wholly outside it
            // allocates nothing.
            if (!cells) cells = m_owner.Cells(channel);
            // The newest block wins over whatever age the cell had.
            cells[static_cast<std::size_t>(col) * kRows + static_cast<std::size_t>(row)] = 1;
            RowSpan& span = m_owner.m_spans[static_cast<std::size_t>(channel)][static_cast<std::size_t>(col)];
            span.first = static_cast<std::int16_t>(std::min<int>(span.first, row));
            span.last = static_cast<std::int16_t>(std::max<int>(span.last, row));
        }
    }
}

void TracePersistence::StampSurface::DrawPoint(int x, int y) { Mark(x, y); }

void TracePersistence::StampSurface::DrawLine(int x1, int y1, int x2, int y2) {
    if (!m_owner.Stamping()) return;
    // Far outside the graticule nothing is kept; the walk is held to a
    // picture's length so a wild end costs nothing.
    auto held = [](int v) { return std::clamp(v, -1000, 2000); };
    x1 = held(x1), y1 = held(y1), x2 = held(x2), y2 = held(y2);
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Bresenham's walk in whole numbers: err tells whether the next step goes in x, in y or in
    // both. Both ends are marked, and a line of no length marks its one point.
    int err = dx + dy;
    for (;;) {
        Mark(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

}  // namespace qv
