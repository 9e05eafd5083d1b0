// GTK 3: a native message box or colour dialog runs gtk_dialog_run(); a
// "cancel" response on its widget ends it. The functions are looked up at run
// time, so the build needs no GTK headers.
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
#endif

}  // namespace

bool CancelNativeDialog(wxDialog& dialog) {
#ifdef __WXGTK3__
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
#else
    (void)dialog;
    return false;
#endif
}
