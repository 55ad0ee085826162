#pragma once

#include "platform/controls.h"
#include "platform/form.h"

namespace tarvel {

// The expired-subscription notice.
class echu : public Form {
    Q_OBJECT
public:
    static constexpr FormId kFormId = FormId::echu;

    explicit echu(FormRegistry &registry);
    ~echu() override;

    Label *Label2 = nullptr;        // the notice
    ControlArray<Label> Label613;   // Label613(0) "Quitter"

    void Label613_Click(int index);

protected:
    // The frame's close box acts as "Quitter".
    void closeEvent(QCloseEvent *event) override;
};

} // namespace tarvel
