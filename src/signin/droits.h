#pragma once

#include "platform/controls.h"
#include "platform/form.h"

namespace tarvel {

// The terms-of-use pager.
class Droits : public Form {
    Q_OBJECT
public:
    static constexpr FormId kFormId = FormId::Droits;

    explicit Droits(FormRegistry &registry);
    ~Droits() override;

    Label *Label3 = nullptr;        // "Client : "
    Label *Label1 = nullptr;        // account text
    Label *Label2 = nullptr;        // the notice
    ControlArray<Label> Label613;   // Label613(0) "Suivant"
    ControlArray<Label> Label612;   // Label612(0) "Installer"
    ControlArray<Label> Label100;   // Label100(1) "Quitter"
    TextBox *Text1 = nullptr;       // step counter

    void Form_Load() override;

    void Label613_Click(int index);
    void Label612_Click(int index);
    void Label100_Click(int index);

protected:
    // The frame's close box acts as "Quitter".
    void closeEvent(QCloseEvent *event) override;
};

// The five notices of the pager, in their order.
inline constexpr int kNoticeCount = 5;
extern const char *const kDroitsNotices[kNoticeCount];

} // namespace tarvel
