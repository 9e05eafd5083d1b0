// The windows' translations: a language with a catalog gives its texts,
// the window is made in it, and English or a language without a catalog
// keeps the English texts; the manual opens on its start page in the
// language where the manual has one.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/intl.h>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/Translations.h"
#include "unit/ScratchFolder.h"

namespace {

class TranslationsTest : public ::testing::Test {
protected:
    void TearDown() override { UseTranslations("en", {QV_CATALOG_DIR}); }
};

TEST_F(TranslationsTest, EachLanguageGivesItsTextsAndOthersStayEnglish) {
    const struct {
        const char* language;
        const char* loaded;  // the catalog's language (a territory may follow), "" for none
        const char* connect;
        const char* timeBase;
    } cases[] = {
        {"de", "de", "Verbinden", "Zeitbasis"},
        {"fr_FR", "fr", "Connecter", "Base de temps"},
        {"es", "es", "Conectar", "Base de tiempo"},
        {"en", "", "Connect", "Time base"},
        {"it", "", "Connect", "Time base"},  // no catalog: English
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const wxString loaded = UseTranslations(c.language, {QV_CATALOG_DIR});
        if (*c.loaded) EXPECT_TRUE(loaded.StartsWith(c.loaded)) << loaded;
        else EXPECT_EQ(loaded, wxString());
        EXPECT_EQ(_("Connect"), wxString::FromUTF8(c.connect));
        EXPECT_EQ(_("Time base"), wxString::FromUTF8(c.timeBase));
    }
    // The program's words before the toolkit's own catalog's, which has
    // "Single" too (as "Sencillo").
    UseTranslations("es", {QV_CATALOG_DIR});
    EXPECT_EQ(_("Single"), wxString::FromUTF8("Única"));
    // A folder without catalogs: English.
    qvtest::ScratchFolder empty("qv-nocatalog");
    EXPECT_EQ(UseTranslations("de", {empty.Path()}), wxString());
    EXPECT_EQ(_("Connect"), wxString("Connect"));
}

TEST_F(TranslationsTest, TheWindowIsMadeInTheLanguage) {
    UseTranslations("de", {QV_CATALOG_DIR});
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = qvtest::CreateFrame();
    EXPECT_EQ(Probe(frame).m_connectButton->GetLabel(), wxString("Verbinden"));
    EXPECT_EQ(frame->GetTitle(), wxString("Quarvix - Digitales Speicheroszilloskop"));
    qvtest::CloseFrame(frame);
}

TEST_F(TranslationsTest, TheManualStartsOnItsPageInTheLanguage) {
    UseTranslations("fr", {QV_CATALOG_DIR});
    EXPECT_EQ(TranslatedStartPage(QV_MANUAL_DIR), wxString("index.fr.html"));
    qvtest::ScratchFolder noPage("qv-nopage");
    EXPECT_EQ(TranslatedStartPage(noPage.Path()), wxString());  // the English contents then
    UseTranslations("en", {QV_CATALOG_DIR});
    EXPECT_EQ(TranslatedStartPage(QV_MANUAL_DIR), wxString());
}

}  // namespace
