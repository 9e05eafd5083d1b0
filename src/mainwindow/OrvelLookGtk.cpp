#include "mainwindow/OrvelLook.h"

#include <wx/string.h>
#include <wx/window.h>

#include <dlfcn.h>

namespace {

// GTK is already loaded by the toolkit; its functions are looked up at run
// time so that the build needs no GTK headers. Missing functions leave the
// theme as it is.
const char kFrontName[] = "quarvix-front";
const char kTabName[] = "quarvix-tab";

const char kCompactCss[] =
    "#quarvix-front button, #quarvix-front combobox button,"
    " #quarvix-front entry {"
    "  padding: 0 1px; min-height: 0; min-width: 0; }"
    "#quarvix-front button, #quarvix-front combobox, #quarvix-front entry,"
    " #quarvix-front label {"
    "  font-size: 8pt; }"
    "#quarvix-front combobox arrow { min-height: 10px; min-width: 10px; }"
    "#quarvix-front #quarvix-tab {"
    "  padding: 0; border-width: 0; border-radius: 0; box-shadow: none;"
    "  background-image: none; outline-width: 0; }";

template <typename Fn>
Fn Lookup(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

void SetWidgetName(wxWindow* window, const char* name) {
    using SetName = void (*)(void*, const char*);
    static const SetName setName = Lookup<SetName>("gtk_widget_set_name");
    if (window && window->GetHandle() && setName) setName(window->GetHandle(), name);
}

void SetAtkName(wxWindow* window, const wxString& name) {
    using GetAccessible = void* (*)(void*);
    using SetName = void (*)(void*, const char*);
    static const GetAccessible getAccessible = Lookup<GetAccessible>("gtk_widget_get_accessible");
    static const SetName setName = Lookup<SetName>("atk_object_set_name");
    if (!window || !window->GetHandle() || !getAccessible || !setName) return;
    if (void* accessible = getAccessible(window->GetHandle())) setName(accessible, name.utf8_str());
}

void InstallCompactCss() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    using NewProvider = void* (*)();
    using LoadData = int (*)(void*, const char*, long, void**);
    using DefaultScreen = void* (*)();
    using AddForScreen = void (*)(void*, void*, unsigned);
    using Unref = void (*)(void*);
    const auto newProvider = Lookup<NewProvider>("gtk_css_provider_new");
    const auto loadData = Lookup<LoadData>("gtk_css_provider_load_from_data");
    const auto defaultScreen = Lookup<DefaultScreen>("gdk_screen_get_default");
    const auto addForScreen = Lookup<AddForScreen>("gtk_style_context_add_provider_for_screen");
    const auto unref = Lookup<Unref>("g_object_unref");
    if (!newProvider || !loadData || !defaultScreen || !addForScreen || !unref) return;
    void* screen = defaultScreen();
    if (!screen) return;
    void* provider = newProvider();
    if (!provider) return;
    if (loadData(provider, kCompactCss, -1, nullptr)) {
        // Above the theme, below the colours and fonts the program sets on
        // single controls.
        const unsigned priority = 590;
        addForScreen(screen, provider, priority);
    }
    unref(provider);  // the screen keeps its own reference
}

}  // namespace

void ApplyCompactLook(wxWindow* front) {
    InstallCompactCss();
    SetWidgetName(front, kFrontName);
}

void MarkAsPaintedTab(wxWindow* button) {
    SetWidgetName(button, kTabName);
}

void SetAccessibleName(wxWindow* control, const wxString& name) {
    if (!control) return;
    // A bitmap button shows no text, whatever its label says.
    control->SetLabel(name);
#ifdef __WXGTK3__
    SetAtkName(control, name);
#endif
}
