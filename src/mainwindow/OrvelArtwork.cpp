// Front-panel artwork: the vertical captions of the group tabs (and the plain
// colour strips, painted the same way with no caption) and the resource
// pictures of the tool buttons and the window.
#include "mainwindow/OrvelFrame.h"

#include <algorithm>

#include "mainwindow/OrvelPanelUnits.h"
#include "mainwindow/OrvelResources.h"

void OrvelFrame::PaintTabCaption(wxBitmapButton* button, const wxColour& colour,
                                 const wxString& caption) {
    // The picture has a pixel for each of the display's pixels (twice the
    // layout's units each way at 200 %, under GTK and Windows alike), and
    // is drawn in the device context's own units.
    const wxSize units = WindowToPanel(button, button->GetSize());
    // A bitmap needs at least one pixel each way.
    const wxSize dip(std::max(units.GetWidth(), 1), std::max(units.GetHeight(), 1));

    // A fresh bitmap every time: pictures already handed to other buttons
    // must not change.
    m_tabBitmap = wxBitmap();
    m_tabBitmap.CreateWithDIPSize(dip, button->GetDPIScaleFactor());
    const wxSize canvas = m_tabBitmap.GetLogicalSize();
    const int h = canvas.GetHeight();
    m_tabDC.SelectObject(m_tabBitmap);
    m_tabDC.SetBackground(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    m_tabDC.Clear();
    m_tabDC.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                           _("Courier New")));
    // White as a rule; black where white would not read (a light tab).
    const qv::Rgb text = qv::CaptionColourOn(qv::Rgb{colour.Red(), colour.Green(), colour.Blue()});
    m_tabDC.SetTextForeground(wxColour(text.r, text.g, text.b));
    // Reads bottom to top, centred by its length (at the display's DPI, as
    // the font is).
    const int length = caption.empty() ? 0 : m_tabDC.GetTextExtent(caption).x;
    m_tabDC.DrawRotatedText(caption, 0, (h + length) / 2, 90);
    m_tabDC.SelectObject(wxNullBitmap);

    button->SetBitmapLabel(m_tabBitmap);
    button->Refresh();
    button->SetBackgroundColour(colour);
}

void OrvelFrame::PaintAllTabCaptions() {
    // Each tab keeps the colour it was given; the FFT strips follow their
    // channel's tab. The cursor strips wait for the settings or colour panel.
    for (const auto& [tab, caption] : TabCaptions())
        PaintTabCaption(tab, tab->GetBackgroundColour(), wxGetTranslation(caption));
    PaintTabCaption(m_ch1FftStrip, m_ch1Tab->GetBackgroundColour(), wxEmptyString);
    PaintTabCaption(m_ch2FftStrip, m_ch2Tab->GetBackgroundColour(), wxEmptyString);
}

std::vector<std::pair<wxBitmapButton*, const char*>> OrvelFrame::TabCaptions() const {
    // Captions are read bottom to top at about 8 pixels a letter: a
    // translation has as many letters as its tab's height holds (the
    // text-fit test measures them).
    return {{m_ch1Tab, wxTRANSLATE("CH1")},     {m_ch2Tab, wxTRANSLATE("CH2")},   {m_mathTab, wxTRANSLATE("Math")},
            {m_timeTab, wxTRANSLATE("Time")},   {m_triggerTab, wxTRANSLATE("Trig")},
            {m_cursorTab, wxTRANSLATE("Cursor")}, {m_toolTab, wxTRANSLATE("Tool")}, {m_calTab, wxTRANSLATE("Cal")},
            {m_logTab, wxTRANSLATE("Log")},     {m_portTab, wxTRANSLATE("Com")}};
}

wxString OrvelFrame::TabCaption(const wxBitmapButton* tab) const {
    for (const auto& [button, caption] : TabCaptions())
        if (button == tab) return wxGetTranslation(caption);
    return wxString();
}

void OrvelFrame::LoadToolPictures() {
    struct ToolPicture {
        wxBitmapButton* button;
        const char* resource;
    };
    const ToolPicture pictures[] = {
        {m_defaultColoursButton, "btn_color"}, {m_snapshotButton, "btn_camera"},
        {m_wrenchButton, "btn_wrench"},        {m_searchButton, "btn_lupe"},
        {m_saveSettingsButton, "btn_hdd"},     {m_helpButton, "btn_help"},
        {m_aboutButton, "btn_info"},           {m_drawModeButton, "btn_vector"},
        {m_analyserButton, "btn_lupe2"},
    };
    for (const ToolPicture& p : pictures) {
        const wxBitmapBundle pictures = LoadResourceBundle(p.resource);
        if (!p.button || !pictures.IsOk()) continue;
        p.button->SetBitmapLabel(pictures);
        p.button->Refresh();
    }
    const wxIcon icon = LoadResourceIcon("sysicon");
    if (icon.IsOk()) SetIcon(icon);
}
