/*
 * Pages through five notices, one per click on "Suivant", and then offers "Installer" or
 * "Quitter". The current step is kept as text in the hidden box Text1, which Form_Load() sets to 1
 * and Label613_Click() advances. Installing swaps this window for Telecharge, while quitting
 * unloads the sign-in windows too.
 */
#include "signin/droits.h"

#include "platform/form_builder.h"
#include "platform/form_registry.h"
#include "signin/window_services.h"

#include <QCloseEvent>

namespace tarvel {

const char *const kDroitsNotices[kNoticeCount] = {"", "", "", "", ""};

namespace {

const FontSpec kButtonFont{"Arial", 18, true};

// Notices are numbered from 1, so number must lie between 1 and kNoticeCount: notice(5) reads
// entry 4. There is no range check.
QString notice(int number)
{
    return QString::fromUtf8(kDroitsNotices[number - 1]);
}

} // namespace

Droits::Droits(FormRegistry &registry) : Form(registry, FormId::Droits)
{
    setUpAccountWindow(*this, 7185, 6510);

    // "Suivant" and "Installer" overlap at the right of the window, so they must not be visible
    // together; Form_Load() and the last step of Label613_Click() switch between them.
    buildLabels<Droits>(this, {
        {&Droits::Label3, nullptr, 0, "Label3", "Client : ", {"Arial Black", 12, true}, colours::white,
         Align::Left, true, {180, 195, 1995, 510}, Cursor::Default},
        {&Droits::Label1, nullptr, 0, "Label1", "Label1", {"Arial Black", 12, true}, colours::white,
         Align::Left, true, {2040, 195, 4470, 510}, Cursor::Default},
        {&Droits::Label2, nullptr, 0, "Label2", "Label2", {"Arial Black", 12, false}, colours::gold,
         Align::Left, true, {120, 810, 6825, 2265}, Cursor::Default},
        {nullptr, &Droits::Label613, 0, "Label613(0)", "Suivant", kButtonFont, colours::white,
         Align::Center, true, {4950, 3465, 2490, 510}, Cursor::Hand},
        {nullptr, &Droits::Label612, 0, "Label612(0)", "Installer", kButtonFont, colours::white,
         Align::Center, true, {5070, 3480, 1995, 1005}, Cursor::Hand},
        {nullptr, &Droits::Label100, 1, "Label100(1)", "Quitter", kButtonFont, colours::white,
         Align::Center, true, {2475, 3465, 2490, 510}, Cursor::Hand},
    });
    buildTextBoxes<Droits>(this, {{&Droits::Text1, "Text1", "Text1", false, {435, 5445, 195, 285}, {}}});
    // The account text comes from the server: shown as it is, never as markup.
    Label1->setTextFormat(Qt::PlainText);

    connect(Label613(0), &Label::clicked, this, [this] { Label613_Click(0); });
    connect(Label612(0), &Label::clicked, this, [this] { Label612_Click(0); });
    connect(Label100(1), &Label::clicked, this, [this] { Label100_Click(1); });
}

Droits::~Droits() = default;

// Puts the pager at notice 1 with only "Suivant" on offer. Label1 is emptied so that its design
// text does not show; this class does not fill it afterwards.
void Droits::Form_Load()
{
    Label100(1)->setVisible(false);
    Label612(0)->setVisible(false);
    Label1->setCaption(QString());
    Label2->setCaption(notice(1));
    Text1->setText(QStringLiteral("1"));
}

// The counter holds the notice now on screen, and a click shows the next: at "1" it shows notice 2
// and stores "2". A text that is not a number reads as 0 and falls to the default case, which
// changes nothing.
void Droits::Label613_Click(int)
{
    const int n = Text1->text().toInt();
    switch (n) {
    case 1:
    case 3:
        Label2->setCaption(notice(n + 1));
        break;
    case 2:
        // Notice 3 is set larger and in red. The later steps do not reset the style, so notices 4
        // and 5 keep it.
        Label2->setFontSize(15);
        Label2->setForeColor(colours::red);
        Label2->setCaption(notice(3));
        break;
    case 4:
        Label2->setCaption(notice(5));
        // The last notice ends the paging: "Suivant" gives way to the two final choices.
        Label613(0)->setVisible(false);
        Label100(1)->setVisible(true);
        Label612(0)->setVisible(true);
        return;   // the counter stays at "4"
    default:
        return;
    }
    Text1->setText(QString::number(n + 1));
}

// Leaves the sign-in window loaded, unlike "Quitter".
void Droits::Label612_Click(int)
{
    registry().unload(FormId::Droits);
    registry().show(FormId::Telecharge);
}

// Unloads the sign-in window, this one and the profile window, so that none of the three is left
// to keep the program running.
void Droits::Label100_Click(int)
{
    registry().unload(FormId::Identif);
    registry().unload(FormId::Droits);
    registry().unload(FormId::gab);
}

void Droits::closeEvent(QCloseEvent *event)
{
    // Qt must not close the window by itself; the registry unloads it, together with the other
    // two.
    event->ignore();
    Label100_Click(1);
}

} // namespace tarvel
