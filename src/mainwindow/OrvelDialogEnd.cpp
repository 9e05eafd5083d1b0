#include "mainwindow/OrvelDialogEnd.h"

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

namespace {

#ifdef __WXGTK3__
template <typename Fn>
Fn Lookup(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

// True when the native dialog took the response.
bool RespondCancel(wxDialog& dialog) {
    using DialogType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Respond = void (*)(void*, int);
    static const auto dialogType = Lookup<DialogType>("gtk_dialog_get_type");
    static const auto isA = Lookup<IsA>("g_type_check_instance_is_a");
    static const auto respond = Lookup<Respond>("gtk_dialog_response");
    void* widget = dialog.GetHandle();
    if (!widget || !dialogType || !isA || !respond) return false;
    if (!isA(widget, dialogType())) return false;
    constexpr int kResponseCancel = -6;  // GTK_RESPONSE_CANCEL
    respond(widget, kResponseCancel);
    return true;
}
#else
bool RespondCancel(wxDialog&) { return false; }
#endif

}  // namespace

void EndShownDialog(wxDialog& dialog, int answer) {
    if (dialog.IsModal()) {
        dialog.EndModal(answer);
        return;
    }
    RespondCancel(dialog);
}
