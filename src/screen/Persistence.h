#pragma once
// Persistence: the traces of earlier blocks kept beneath the live ones,
// fading over a number of blocks or staying until cleared. What a trace
// covered is kept as the age of each cell of the graticule (one screen unit
// square), per channel, so drawing it costs a run of cells per column
// however many blocks it holds. A change of the screen's settings (scales,
// zero lines, window, style, mode) clears it: old blocks at other scales
// would mean nothing.
#include <array>
#include <cstdint>
#include <vector>

#include "model/FrontPanel.h"
#include "screen/DisplayColours.h"
#include "screen/DrawSurface.h"

namespace qv {

// Blocks kept: 0 none, N the last N (the live one among them), or every
// block until a clear.
constexpr int kPersistenceOff = 0;
constexpr int kPersistenceInfinite = -1;
constexpr int kPersistenceChoices[] = {kPersistenceOff, 2, 4, 8, 16, kPersistenceInfinite};
bool IsPersistenceChoice(int blocks);

// How bright a cell is drawn, as a share of the channel's colour (1 the
// live trace): age 1 is the live block, not drawn; ages 2 .. N fade from
// 0.6 towards 0.15 over N blocks; infinite keeps every old block at 0.45.
double PersistenceBrightness(int age, int blocks);
Rgb Dimmed(Rgb colour, double brightness);

class TracePersistence {
public:
    static constexpr int kLeft = 10, kTop = 30, kColumns = 501, kRows = 301;

    int Blocks() const { return m_blocks; }
    // A new number of blocks clears what was kept.
    void SetBlocks(int blocks);
    bool On() const { return m_blocks != kPersistenceOff; }
    void Clear();

    // At the start of a render: a settings key other than the last clears;
    // a new block ages every kept cell by one and lets go of those older
    // than the number of blocks. Only then does Stamp record.
    void Begin(std::uint64_t settingsKey, bool newBlock);
    bool Stamping() const { return On() && m_stamping; }

    // The kept blocks of each channel, dimmed by age, as vertical runs of
    // cells; the live block's cells are left to its own trace.
    void Draw(DrawSurface& s, const std::array<Rgb, kChannelCount>& colours) const;

    // A surface that marks whatever is drawn on it (lines and points, in
    // the pen's width) into a channel's cells at age 1 and draws nothing.
    DrawSurface& Stamp(int channel);

    // The age of a cell (0: empty), for tests.
    int AgeAt(int channel, int x, int y) const;
    // Cells of a channel older than the live block.
    int KeptCells(int channel) const;

private:
    class StampSurface : public DrawSurface {
    public:
        explicit StampSurface(TracePersistence& owner) : m_owner(owner) {}
        int channel = 0;
        void Clear() override {}
        void SetPen(Rgb, int width, PenStyle) override { m_width = width; }
        void DrawLine(int x1, int y1, int x2, int y2) override;
        void DrawPoint(int x, int y) override;
        void DrawRectangle(int, int, int, int) override {}
        void DrawEllipse(int, int, int, int) override {}
        void FillRectangle(int, int, int, int, Rgb) override {}
        void SetFont(const FontSpec&) override {}
        void SetTextColour(Rgb) override {}
        void DrawText(const std::string&, int, int) override {}

    private:
        void Mark(int x, int y);
        TracePersistence& m_owner;
        int m_width = 1;
    };

    std::uint16_t* Cells(int channel);
    void Age();

    // Each column's rows that may hold a kept cell, first and last (first
    // past last when none): ageing and drawing read only those.
    struct RowSpan {
        std::int16_t first = kRows, last = -1;
    };

    int m_blocks = kPersistenceOff;
    std::uint64_t m_key = 0;
    bool m_keyKnown = false;
    bool m_stamping = false;
    // Column by column, each column's rows top to bottom.
    std::array<std::vector<std::uint16_t>, kChannelCount> m_cells;
    std::array<std::vector<RowSpan>, kChannelCount> m_spans;
    StampSurface m_stamp{*this};
};

}  // namespace qv
