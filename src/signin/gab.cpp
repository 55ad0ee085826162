/*
 * Asks for the vehicle's height and tonnage, sends them to the server with the account's login and
 * password, and moves on to Droits. Two senders, Label661_Click() and envoi_gabarit_ancien(),
 * choose the page and its keys; both finish in sendProfile(), which navigates the browser view.
 * The login, password and device details come from the sign-in side through shared_state, so that
 * data must still be available when a sender runs. Hidden text boxes hold further values, ten of
 * them reached through folderNameBox().
 */
#include "signin/gab.h"

#include "common/shared_state.h"
#include "platform/events.h"
#include "platform/form_builder.h"
#include "platform/form_registry.h"
#include "signin/window_services.h"

#include <QCloseEvent>

namespace tarvel {

namespace {

// Tells the user that either field, or both, may be left blank; the senders accordingly pass empty
// texts on.
const char kExplanation[] =
    "Vous pouvez choisir de ne télécharger que les POI correspondant à votre gabarit en renseigant "
    "le ou les champs Hauteur et/ou Tonnage ci-dessous et en cliquant sur SUIVANT. Vous pouvez "
    "décider de ne renseigner que l'un ou l'autre des champs, ou même aucun des deux.  ";

const FontSpec kUnitFont{"Arial Black", 12, true};

// The hidden list boxes sit at the lower right corner.
constexpr TwipsRect kListBox{7140 - 105, 6450 - 240, 105, 240};

} // namespace

// Builds the visible labels and the two entry fields, then the hidden boxes, then the browser view
// that sendProfile() needs. The click is connected last, once Label661(1) exists.
gab::gab(FormRegistry &registry) : Form(registry, FormId::gab)
{
    setUpAccountWindow(*this, 7140, 6450);

    buildLabels<gab>(this, {
        {&gab::Label3, nullptr, 0, "Label3", "GABARIT", {"Arial Black", 18, true}, colours::gold,
         Align::Left, true, {2715, 120, 2310, 435}, Cursor::Default},
        {&gab::Label1, nullptr, 0, "Label1", kExplanation, {"Arial Black", 9.75, false}, colours::gold,
         Align::Left, true, {135, 870, 6525, 1635}, Cursor::Default},
        {&gab::Label4, nullptr, 0, "Label4", "Hauteur", kUnitFont, colours::gold, Align::Left, true,
         {2775, 2595, 1500, 510}, Cursor::Default},
    });
    buildTextBoxes<gab>(this, {{&gab::Text1, "Text1", "", true, {4275, 2640, 525, 240}, {}}});
    buildLabels<gab>(this, {
        {&gab::Label6, nullptr, 0, "Label6", "m", kUnitFont, colours::gold, Align::Left, true,
         {5190, 2595, 1005, 510}, Cursor::Default},
        {&gab::Label2, nullptr, 0, "Label2", "Tonnage", kUnitFont, colours::gold, Align::Left, true,
         {2775, 3030, 1320, 435}, Cursor::Default},
    });
    buildTextBoxes<gab>(this, {{&gab::Text2, "Text2", "", true, {4275, 3090, 525, 240}, {}}});
    buildLabels<gab>(this, {
        {&gab::Label5, nullptr, 0, "Label5", "t", kUnitFont, colours::gold, Align::Left, true,
         {5190, 3030, 585, 435}, Cursor::Default},
        {nullptr, &gab::Label661, 1, "Label661(1)", "Suivant", {"Arial", 18, true}, colours::white,
         Align::Center, true, {4515, 3735, 2490, 1005}, Cursor::Hand},
    });
    // These boxes start with their own names as text, so a box that nobody has filled reads as
    // "Text4", say, and not as empty. Text3 is not one of the folder name boxes.
    buildTextBoxes<gab>(this, {
        {&gab::Text3, "Text3", "Text3", false, kListBox, {}},
        {&gab::Text4, "Text4", "Text4", false, kListBox, {}},
        {&gab::Text5, "Text5", "Text5", false, kListBox, {}},
        {&gab::Text6, "Text6", "Text6", false, kListBox, {}},
        {&gab::Text7, "Text7", "Text7", false, kListBox, {}},
        {&gab::Text8, "Text8", "Text8", false, kListBox, {}},
        {&gab::Text9, "Text9", "Text9", false, kListBox, {}},
        {&gab::Text10, "Text10", "Text10", false, kListBox, {}},
        {&gab::Text11, "Text11", "Text11", false, kListBox, {}},
        {&gab::Text12, "Text12", "Text12", false, kListBox, {}},
        {&gab::Text13, "Text13", "Text13", false, kListBox, {}},
    });
    // The height field takes the focus, so the user can type at once.
    Text1->setFocus();

    WebBrowser1 = platform().browsers->createBrowserView();
    connect(Label661(1), &Label::clicked, this, [this] { Label661_Click(1); });
}

gab::~gab() = default;

// Numbers run from 1 to 10: 1 gives Text4 and 10 gives Text13. Any other number gives a null
// pointer, which the caller must check for.
TextBox *gab::folderNameBox(int n) const
{
    TextBox *const boxes[] = {Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13};
    return n >= 1 && n <= 10 ? boxes[n - 1] : nullptr;
}

void gab::closeEvent(QCloseEvent *event)
{
    // The frame's close box does nothing here, unlike in Droits and echu, where it acts as
    // "Quitter". The window goes when it is unloaded through the registry, as Droits does on
    // quitting.
    event->ignore();
}

// Common end of both senders: requests the page with its keys, lets waiting events run, then shows
// Droits. The outcome of the request is not examined, so Droits is shown whatever the server
// answers. This window is not unloaded here and stays loaded behind Droits.
void gab::sendProfile(const QString &page, const QueryKeys &keys)
{
    FormRegistry &forms = registry();
    WebBrowser1->navigate(pageUrl(platform().urlServeur, page, keys));
    letEventsRun();
    // An exit taken meanwhile has unloaded this page: no window comes back.
    if (stillLoaded())
        forms.show(FormId::Droits);
}

// Sends the full profile to materiel2.asp. The device kind and the older model are read from boxes
// Text9 and Text11 of Identif, not from this window's own boxes of the same names. Values are
// gathered before sendProfile() lets events run, since an exit at that point may unload the
// windows they come from.
void gab::Label661_Click(int)
{
    FormRegistry &forms = registry();
    const QString login = shared_state::login(forms);
    const QString password = shared_state::password(forms);
    const QString deviceKind = shared_state::boxText(forms, FormId::Identif, QStringLiteral("Text9"));
    const QString olderModel = shared_state::boxText(forms, FormId::Identif, QStringLiteral("Text11"));
    sendProfile(QStringLiteral("materiel2.asp"), {{QStringLiteral("login"), login},
                                                  {QStringLiteral("password"), password},
                                                  {QStringLiteral("materiel"), deviceKind},
                                                  {QStringLiteral("hauteur"), Text1->text()},
                                                  {QStringLiteral("tonnage"), Text2->text()},
                                                  {QStringLiteral("old"), olderModel}});
}

// Sends the shorter profile to materiel.asp, without the "materiel" and "old" keys. No control of
// this window is connected to it, so it runs only when other code calls it; like the button, it
// then moves on to Droits.
void gab::envoi_gabarit_ancien()
{
    FormRegistry &forms = registry();
    sendProfile(QStringLiteral("materiel.asp"), {{QStringLiteral("login"), shared_state::login(forms)},
                                                 {QStringLiteral("password"), shared_state::password(forms)},
                                                 {QStringLiteral("hauteur"), Text1->text()},
                                                 {QStringLiteral("tonnage"), Text2->text()}});
}

} // namespace tarvel
