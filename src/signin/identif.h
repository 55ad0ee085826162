#pragma once

#include "common/server_urls.h"
#include "platform/browser_view.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <memory>

namespace tarvel {

// The start-up window: connection check, device detection, sign-in.
class Identif : public Form {
    Q_OBJECT
public:
    static constexpr FormId kFormId = FormId::Identif;

    explicit Identif(FormRegistry &registry);
    ~Identif() override;

    TextBox *Text3 = nullptr;     // login
    TextBox *Text4 = nullptr;     // password, also dossier_compte
    Label *Label18 = nullptr;     // click zone over the painted "Valider"
    Label *Label7 = nullptr;      // click zone over the painted "Quitter"
    std::unique_ptr<BrowserView> WebBrowser1;   // sign-in pages
    TextBox *Text1 = nullptr;     // LAN state
    TextBox *Text2 = nullptr;     // connection state
    TextBox *Text5 = nullptr;     // "ok" once a sign-in request was sent
    TextBox *Text6 = nullptr;     // "V10"
    TextBox *Text7 = nullptr;     // "ok" once the version was tested
    TextBox *Text8 = nullptr;     // answer counter
    TextBox *Text9 = nullptr;     // device kind "g" / "t"
    Label *Label1 = nullptr;      // small zone: which unit was found
    CheckBox *Check1 = nullptr;   // older-Garmin tick
    TextBox *Text11 = nullptr;    // "old"
    Label *Label2 = nullptr;      // notice beside the tick
    std::unique_ptr<BrowserView> WebBrowser2;   // TomTom map-folder list

    void Form_Load() override;

    // The drive scan of the sign-in window.
    void materiel();

    void Label7_Click();
    void Label18_Click();
    void Label1_Click();
    void Check1_Click();
    void WebBrowser1_DocumentComplete();
    void WebBrowser2_DocumentComplete();

    // Results of date_maj: the date of the last data update, when read.
    QString jour_maj;
    QString mois_maj;
    QString annee_maj;

protected:
    // The frame's close box acts as the exit zone.
    void closeEvent(QCloseEvent *event) override;

private:
    void date_maj();
    void aide();

    void requestFolderList();
    // login and password, as typed, as the keys of a request.
    QueryKeys accountKeys() const;
    void expiredSubscription();
};

} // namespace tarvel
