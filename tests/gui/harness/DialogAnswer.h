#pragma once
// Answers the program's modal dialogs in place of a user, through the
// toolkit's modal-dialog hook: the one place every dialog of the window
// passes (OrvelFrame::ShowModalDialog shows each through the toolkit).
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <utility>

namespace qvtest {

class DialogAnswer : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog&)>;
    DialogAnswer() = default;
    explicit DialogAnswer(Answer answer) { Set(std::move(answer)); }
    ~DialogAnswer() override {
        if (m_registered) Unregister();
    }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;
    DialogAnswer& operator=(Answer answer) {
        Set(std::move(answer));
        return *this;
    }
    // A new answer goes ahead of every hook registered so far; an empty one
    // lets the dialogs show again.
    void Set(Answer answer) {
        if (m_registered) Unregister();
        m_answer = std::move(answer);
        m_registered = static_cast<bool>(m_answer);
        if (m_registered) Register();
    }

protected:
    int Enter(wxDialog* dialog) override { return m_answer ? m_answer(*dialog) : wxID_NONE; }
    void Exit(wxDialog*) override {}

private:
    Answer m_answer;
    bool m_registered = false;
};

}  // namespace qvtest
