// The download window: its controls as designed, its buttons, and what the
// installers see of it.

#include "download/telecharge.h"

#include "common/brand_background.h"
#include "common/shared_state.h"
#include "platform/form_builder.h"
#include "platform/form_registry.h"
#include "platform/platform.h"

#include <QCloseEvent>

namespace tarvel {

namespace {
const FontSpec kArialBlack18{"Arial Black", 18, true};
const FontSpec kArial18Bold{"Arial", 18, true};
const FontSpec kArial14Bold{"Arial", 14.25, true};
const FontSpec kArial14{"Arial", 14.25, false};

const char kPleaseWait[] =
    "Veuillez patienter quelques seconde puis cliquez sur QUITTER ci-dessous";
} // namespace

Telecharge::Telecharge(FormRegistry &registry)
    : Form(registry, kFormId),
      Inet1(*registry.platform().transfer, [this] { return arretDemande(); })
{
    setWindowTitle(QString());
    setClientSizeTwips(7185, 6495);
    setBackground(brandBackground());
    setCursor(handCursor());

    using W = Telecharge;
    buildLabels<W>(this, {
        {&W::Label14, nullptr, 0, "Label14", "Identification", kArialBlack18, colours::gold,
         Align::Center, true, {825, 615, 5490, 1065}, Cursor::Default},
        {nullptr, &W::Labels, 6, "Labels(6)",
         "Le téléchargement prend moins d'une minute avec une connexion internet haut débit.",
         kArial14Bold, colours::gold, Align::Center, false, {855, 1575, 5925, 1185}, Cursor::Default},
        {nullptr, &W::Labels, 0, "Labels(0)", "/ 4", kArial14Bold, colours::gold, Align::Left,
         false, {4800, 1980, 1500, 510}, Cursor::Default},
        {&W::Vitesse, nullptr, 0, "Vitesse", "", kArial14, colours::gold, Align::Left, false,
         {3525, 1980, 1500, 510}, Cursor::Default},
        {&W::Label10, nullptr, 0, "Label10",
         "Aucun appareil n'a été détecté. Veuillez connecter votre GPS  et cliquer sur ",
         kArial18Bold, colours::gold, Align::Center, false, {105, 165, 7095, 1035}, Cursor::Default},
        {nullptr, &W::Label9, 0, "Label9(0)", "Télécharger", kArial18Bold, colours::white,
         Align::Center, false, {675, 1605, 2490, 1005}, Cursor::Hand},
        {nullptr, &W::Label15, 0, "Label15(0)", "Quitter", kArial18Bold, colours::gold,
         Align::Center, true, {4635, 1605, 1500, 1005}, Cursor::Hand},
        {nullptr, &W::Label100, 1, "Label100(1)", "Quitter", kArial18Bold, colours::white,
         Align::Center, true, {2415, 3090, 2355, 1185}, Cursor::Hand},
        {nullptr, &W::Label3, 0, "Label3(0)",
         "Succès de l'installation. Cliquez sur QUITTER ci-dessous", kArialBlack18, colours::gold,
         Align::Center, false, {870, 480, 5490, 1005}, Cursor::Default},
        {&W::Label7, nullptr, 0, "Label7", "Quitter", kArial18Bold, colours::white, Align::Center,
         false, {3075, 1740, 1365, 555}, Cursor::Hand},
    });
    buildTextBoxes<W>(this, {
        {&W::Text1, "Text1", "", false, {3750, 4260, 540, 375}, {}},
        {&W::Text2, "Text2", "Text2", false, {}, {}},
        {&W::Text3, "Text3", "Text3", false, {}, {}},
    });

    ProgressBar = new tarvel::ProgressBar(this);
    placeInTwips(ProgressBar, {600, 1950, 6015, 135});
    ProgressBar->setVisible(false);
    addControl(QStringLiteral("ProgressBar"), ProgressBar);

    WebBrowser1 = platform().browsers->createBrowserView();

    connect(Label100(1), &Label::clicked, this, [this] { Label100_Click(1); });
    connect(Label15(0), &Label::clicked, this, [this] { Label15_Click(0); });
    connect(Label9(0), &Label::clicked, this, [this] { Label9_Click(0); });
    connect(Label7, &Label::clicked, this, &Telecharge::Label7_Click);
}

Telecharge::~Telecharge() = default;

bool Telecharge::arretDemande() const
{
    return etat_telechargement == QLatin1String("a");
}

// The five windows, in this order; the program ends with the last one.
void Telecharge::fin_programme()
{
    FormRegistry &forms = registry();
    for (FormId id : {FormId::Telecharge, FormId::Droits, FormId::echu, FormId::Identif, FormId::gab})
        forms.unload(id);
}

void Telecharge::demande_arret()
{
    Label100(1)->setEnabled(false);
    Label14->hide();
    Label3(0)->setCaption(QString::fromUtf8(kInterrompu));
    Label3(0)->show();
    Labels(6)->setCaption(QString::fromUtf8(kPleaseWait));
    Labels(6)->show();
    registry().show(kFormId);
    etat_telechargement = QStringLiteral("a");
}

// The download's "Quitter": a stop request while a download runs, the end of
// the program once the download has ended.
void Telecharge::Label100_Click(int)
{
    ProgressBar->hide();
    if (etat_telechargement == QLatin1String("ok"))
        fin_programme();
    else
        demande_arret();
}

// The "Quitter" of the no-unit screen.
void Telecharge::Label15_Click(int)
{
    fin_programme();
}

// "Télécharger" of the no-unit screen: a new run on the loaded window.
void Telecharge::Label9_Click(int)
{
    Form_Load();
}

void Telecharge::Label7_Click()
{
    registry().unload(kFormId);
}

void Telecharge::ecran_fin()
{
    Label14->hide();
    ProgressBar->hide();
    Labels(6)->hide();
    Label100(1)->hide();
    Label3(0)->show();
    Label7->show();
    Vitesse->setCaption(QString());
}

void Telecharge::closeEvent(QCloseEvent *event)
{
    // The registry hides and unloads the window itself; the frame only asks.
    event->ignore();
    if (m_running) {
        Label100(1)->click();   // refused while the button is disabled
        return;
    }
    // No download runs: the end screen, or the no-unit screen whose own
    // "Quitter" ends the program too.
    fin_programme();
}

QString Telecharge::urlServeur() const
{
    return platform().urlServeur;
}

// A run reads the sign-in side once, as it starts: no exit of those windows
// during the run can load them again or change what the run sends. A window
// an exit closed since an earlier run is not loaded again either; what that
// run took stands.
void Telecharge::takeSignInValues()
{
    if (registry().isLoaded(FormId::Identif))
        m_account = shared_state::runAccount(registry());
}

// The server's map-folder names, by the same rule. They are taken as a run
// starts and again where the TomTom branch first uses them, so a folder list
// that arrives during its preparation wait is used.
void Telecharge::takeServerMapFolders()
{
    if (registry().isLoaded(FormId::gab))
        m_serverMapFolders = shared_state::serverMapFolders(registry());
}

QString Telecharge::dossierCompte()
{
    return account().password;
}

QString Telecharge::racineGps()
{
    return Text1->text();
}

QStringList Telecharge::serverMapFolders()
{
    return m_serverMapFolders;
}

void Telecharge::showCategoryLine(const QString &caption)
{
    Labels(6)->show();
    Labels(6)->setCaption(caption);
}

Transfer &Telecharge::transfer()
{
    return Inet1;
}

Drives &Telecharge::drives()
{
    return *platform().drives;
}

void Telecharge::countFile(bool reachedUnit)
{
    ++m_runFiles;
    if (!reachedUnit)
        ++m_missingFiles;
}

void Telecharge::noteStaged(const QString &fileName)
{
    m_staged << fileName;
}

} // namespace tarvel
