#pragma once

#include "common/server_urls.h"
#include "platform/browser_view.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <memory>

namespace tarvel {

// The vehicle-size page; its hidden boxes also keep the TomTom map-folder list.
class gab : public Form {
    Q_OBJECT
public:
    static constexpr FormId kFormId = FormId::gab;

    explicit gab(FormRegistry &registry);
    ~gab() override;

    Label *Label3 = nullptr;      // "GABARIT"
    Label *Label1 = nullptr;      // explanation
    Label *Label4 = nullptr;      // "Hauteur"
    TextBox *Text1 = nullptr;     // height in metres, as typed
    Label *Label6 = nullptr;      // "m"
    Label *Label2 = nullptr;      // "Tonnage"
    TextBox *Text2 = nullptr;     // weight in tonnes, as typed
    Label *Label5 = nullptr;      // "t"
    ControlArray<Label> Label661; // Label661(1) "Suivant"
    std::unique_ptr<BrowserView> WebBrowser1;
    TextBox *Text3 = nullptr;     // raw folder list
    TextBox *Text4 = nullptr;     // folder names 1 .. 10
    TextBox *Text5 = nullptr;
    TextBox *Text6 = nullptr;
    TextBox *Text7 = nullptr;
    TextBox *Text8 = nullptr;
    TextBox *Text9 = nullptr;
    TextBox *Text10 = nullptr;
    TextBox *Text11 = nullptr;
    TextBox *Text12 = nullptr;
    TextBox *Text13 = nullptr;

    void Label661_Click(int index);

    // The box of folder name n, 1 to 10 (Text4 to Text13).
    TextBox *folderNameBox(int n) const;

protected:
    // The page has no quit button: its close box does nothing.
    void closeEvent(QCloseEvent *event) override;

private:
    void envoi_gabarit_ancien();
    // Sends the profile to a page of the server, lets events run, shows the pager.
    void sendProfile(const QString &page, const QueryKeys &keys);
};

} // namespace tarvel
