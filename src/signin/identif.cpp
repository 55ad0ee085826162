#include "signin/identif.h"

#include "common/gps_families.h"
#include "common/server_urls.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/events.h"
#include "platform/form_builder.h"
#include "platform/form_registry.h"
#include "platform/message_boxes.h"
#include "platform/shell.h"
#include "signin/artwork.h"
#include "signin/droits.h"
#include "signin/folder_list.h"
#include "signin/gab.h"
#include "signin/module1.h"
#include "signin/signin_answer.h"
#include "signin/window_services.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QProxyStyle>
#include <QRegularExpression>


namespace tarvel {

namespace {

const char kCaption[] = "GPS LA TARVEL - IDENTIFICATION";
const char kBrowserWindowTitle[] = "Poi La tarvel / Les Brantels - Microsoft Internet Explorer";
const char kNoConnection[] = "Veuillez lancer votre connexion internet et redémarrer le programme";
const char kNoUnit[] = "Aucun appareil n'a été détecté. Veuillez connecter votre GPS et cliquez sur "
                       "Télécharger. Sinon, cliquez sur Quitter";
const char kNewVersion[] = "Une nouvelle version du logiciel de téléchargement est disponible. "
                           "Souhaitez-vous la télécharger";
const char kRefused[] = "Login ou Mot de Passe incorrect. Veuillez saisir vos identifiants une "
                        "nouvelle fois.";
const char kNoUnitKind[] = "Text9";
const char kOk[] = "ok";
const char kFolderListPage[] = "listing-dossiers-tomtom.asp";
const char kSignInPage[] = "listing.asp";
const int kExpiredPauseSeconds = 5;

// The password box shows every character as "*".
class AsteriskPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kMonthNames[12] = {
    QStringLiteral("Janvier "), QStringLiteral("Février "), QStringLiteral("Mars "),
    QStringLiteral("Avril "),   QStringLiteral("Mai "),     QStringLiteral("Juin "),
    QStringLiteral("Juillet "), QStringLiteral("Août "),    QStringLiteral("Septembre "),
    QStringLiteral("Octobre "), QStringLiteral("Novembre "), QStringLiteral("Décembre "),
};

// The first field of a text file: up to the first comma or line end, without
// surrounding quotes.
QString firstField(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString content = QString::fromLatin1(file.readAll());
    const qsizetype end = content.indexOf(QRegularExpression(QStringLiteral("[,\\r\\n]")));
    if (end >= 0)
        content.truncate(end);
    content = content.trimmed();
    if (content.size() >= 2 && content.startsWith(QLatin1Char('"')) && content.endsWith(QLatin1Char('"')))
        content = content.mid(1, content.size() - 2);
    return content;
}

// The name of a plain file of the current folder as stored (names compared
// without regard to case), or an empty text.
QString storedName(const QString &name)
{
    const QStringList found = QDir::current().entryList({name}, QDir::Files);
    return found.isEmpty() ? QString() : found.first();
}

} // namespace

Identif::Identif(FormRegistry &registry) : Form(registry, FormId::Identif)
{
    setWindowTitle(text(kCaption));
    setClientSizeTwips(7200, 6510);
    setBackground(signInBackground());

    const FontSpec entry{"Arial", 14.25, true};
    const TextBoxOptions entryBox{entry, /*flat=*/true};
    TextBoxOptions passwordBox = entryBox;
    passwordBox.masked = true;
    TextBoxOptions versionBox;
    versionBox.foreground = colours::gold;
    versionBox.background = colours::black;

    // Tab order is the order of creation.
    buildTextBoxes<Identif>(this, {
        {&Identif::Text3, "Text3", "", true, signin_layout::loginBox, entryBox},
        {&Identif::Text4, "Text4", "", true, signin_layout::passwordBox, passwordBox},
    });
    buildLabels<Identif>(this, {
        {&Identif::Label18, nullptr, 0, "Label18", "", {}, colours::white, Align::Left, true,
         signin_layout::validerZone, Cursor::Hand},
        {&Identif::Label7, nullptr, 0, "Label7", "", {}, colours::white, Align::Left, true,
         signin_layout::quitterZone, Cursor::Hand},
    });
    buildTextBoxes<Identif>(this, {
        {&Identif::Text1, "Text1", "Text1", false, {}, {}},
        {&Identif::Text2, "Text2", "Text2", false, {}, {}},
        {&Identif::Text5, "Text5", "Text5", false, {}, {}},
        {&Identif::Text6, "Text6", "V10", true, {6750, 6105, 375, 285}, versionBox},
        {&Identif::Text7, "Text7", "Text7", false, {}, {}},
        {&Identif::Text8, "Text8", "0", false, {}, {}},
        {&Identif::Text9, "Text9", kNoUnitKind, false, {}, {}},
    });
    buildLabels<Identif>(this, {
        {&Identif::Label1, nullptr, 0, "Label1", "", {}, colours::white, Align::Left, true,
         {7035, 6315, 180, 210}, Cursor::Default},
    });
    Check1 = new CheckBox(this);
    placeInTwips(Check1, {2475, 3045, 190, 230});
    Check1->setVisible(false);
    addControl(QStringLiteral("Check1"), Check1);
    buildTextBoxes<Identif>(this, {
        {&Identif::Text11, "Text11", "Text11", false, {}, {}},
    });
    buildLabels<Identif>(this, {
        {&Identif::Label2, nullptr, 0, "Label2",
         "Cochez cette case si votre Garmin Nuvi est un ancien modèle de type 350, 360 ou 660",
         {"Verdana", 8.25, true}, colours::red, Align::Left, false, {2790, 3015, 4185, 465},
         Cursor::Default},
    });

    auto *asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(Text4);
    Text4->setStyle(asterisks);
    Text3->setFocus();

    WebBrowser1 = platform().browsers->createBrowserView();
    WebBrowser2 = platform().browsers->createBrowserView();
    connect(WebBrowser1.get(), &BrowserView::documentComplete, this, &Identif::WebBrowser1_DocumentComplete);
    connect(WebBrowser2.get(), &BrowserView::documentComplete, this, &Identif::WebBrowser2_DocumentComplete);
    connect(Label7, &Label::clicked, this, &Identif::Label7_Click);
    connect(Label18, &Label::clicked, this, &Identif::Label18_Click);
    connect(Label1, &Label::clicked, this, &Identif::Label1_Click);
    connect(Check1, &QCheckBox::clicked, this, &Identif::Check1_Click);
}

Identif::~Identif() = default;

void Identif::requestFolderList()
{
    WebBrowser2->navigate(platform().urlServeur + QLatin1String(kFolderListPage));
}

void Identif::Form_Load()
{
    FormRegistry &forms = registry();
    requestFolderList();
    Text1->setText(truthWord(Module1::connexion_lan(*platform().desktop)));
    Text2->setText(truthWord(Module1::connexion_internet(*platform().desktop)));
    if (Text2->text() == QLatin1String(kFalseWord)) {
        platform().messages->information(text(kNoConnection));
        forms.unload(FormId::Identif);
        forms.unload(FormId::gab);
        return;
    }
    platform().desktop->closeWindowByTitle(text(kBrowserWindowTitle));
    materiel();
    if (stillLoaded())
        WebBrowser1->navigate(platform().urlServeur + QLatin1String(kSignInPage));
}

void Identif::materiel()
{
    const std::optional<FoundUnit> unit = findGpsUnit(*platform().drives, 2);
    if (!unit) {
        platform().messages->information(text(kNoUnit));
        return;
    }
    if (unit->family == GpsFamily::Garmin) {
        Text9->setText(QStringLiteral("g"));
        Check1->setVisible(true);
        Label2->setVisible(true);
    } else {
        Text9->setText(QStringLiteral("t"));
    }
}

void Identif::Check1_Click()
{
    if (Check1->isChecked())
        Text11->setText(QStringLiteral("old"));
}

void Identif::Label1_Click()
{
    const QString kind = Text9->text();
    MessageBoxes &messages = *platform().messages;
    if (kind == QLatin1String("g"))
        messages.information(QStringLiteral("Garmin connecté"));
    if (kind == QLatin1String("t"))
        messages.information(QStringLiteral("Tom Tom connecté"));
}

void Identif::Label7_Click()
{
    registry().unload(FormId::Identif);
    registry().unload(FormId::echu);
    registry().unload(FormId::Droits);
    registry().unload(FormId::gab);
}

void Identif::closeEvent(QCloseEvent *event)
{
    // The registry hides the window when it unloads it.
    event->ignore();
    Label7_Click();
}

void Identif::Label18_Click()
{
    materiel();
    if (!stillLoaded() || Text9->text() == QLatin1String(kNoUnitKind))
        return;
    Text5->setText(QLatin1String(kOk));
    WebBrowser1->navigate(pageUrl(platform().urlServeur, QLatin1String(kSignInPage), accountKeys()));
    requestFolderList();
}

QueryKeys Identif::accountKeys() const
{
    return {{QStringLiteral("login"), Text3->text()}, {QStringLiteral("password"), Text4->text()}};
}

// Message boxes and waits below let events run; one of them may unload this
// window, so what is needed afterwards is taken before, and the window is
// checked before it acts again.
void Identif::WebBrowser1_DocumentComplete()
{
    // The views of a window that was unloaded deliver nothing more.
    if (!stillLoaded())
        return;
    FormRegistry &forms = registry();
    const Platform &machine = platform();

    // Counts every page, even one with nothing in it.
    const int taken = Text8->text().toInt();
    if (taken == 2)
        return;
    Text8->setText(QString::number(taken + 1));

    if (!WebBrowser1->documentHasChildNodes())
        return;
    const SignInAnswer answer = readSignInAnswer(WebBrowser1->firstChildInnerHtml());

    if (Text7->text() != QLatin1String(kOk)) {
        Text7->setText(QLatin1String(kOk));
        if (isNewerVersion(answer.version)) {
            if (machine.messages->askYesNo(text(kNewVersion))) {
                machine.shell->openUrl(machine.urlServeur + QStringLiteral("installb.asp"));
                forms.unload(FormId::Identif);
                forms.unload(FormId::gab);
                letEventsRun();
            }
            return;
        }
    }

    // Loads the pager hidden the first time; its load clears the label first.
    forms.form<Droits>().Label1->setCaption(answer.accountText);

    switch (answer.status) {
    case SignInAnswer::Status::Oui:
        // The sign-in answer is taken: no later page of this view is read as
        // one, the equipment page requested below included. The counter may
        // stand lower when the start-up page never completed (it failed, or
        // the sign-in request overtook it).
        Text8->setText(QStringLiteral("2"));
        if (answer.vehicleStep == QLatin1Char('g')) {
            forms.show(FormId::gab);
            return;
        }
        materiel();
        if (!stillLoaded())
            return;
        WebBrowser1->navigate(pageUrl(machine.urlServeur, QStringLiteral("materiel2.asp"), accountKeys()));
        letEventsRun();
        // Closed meanwhile: the program has ended, no window comes back.
        if (stillLoaded())
            forms.show(FormId::Droits);
        return;
    case SignInAnswer::Status::Echu:
        expiredSubscription();
        return;
    case SignInAnswer::Status::Other:
        if (Text5->text() == QLatin1String(kOk)) {
            machine.messages->information(text(kRefused));
            if (stillLoaded())
                Text8->setText(QStringLiteral("1"));
        }
        return;
    }
}

// The expired path: the notice during a five-second pause, then the renewal
// page, then the end of the program. The renewal page carries the login and
// password as the boxes hold them when the pause ends (the window stays usable
// meanwhile). The user may also close the sign-in window during the pause (it
// is then no longer loaded when the pause ends): the renewal page still opens,
// with what was typed when the pause began, and no window is loaded again.
void Identif::expiredSubscription()
{
    FormRegistry &forms = registry();
    const Platform &machine = platform();
    forms.show(FormId::echu);
    const QueryKeys typedAtPause = accountKeys();

    waitWholeSeconds(*machine.clock, kExpiredPauseSeconds);

    const QueryKeys keys = stillLoaded() ? accountKeys() : typedAtPause;
    machine.shell->openUrl(pageUrl(machine.urlServeur, QStringLiteral("echu.asp"), keys));
    forms.unload(FormId::echu);
    forms.unload(FormId::Droits);
    letEventsRun();
    forms.unload(FormId::Identif);
    forms.unload(FormId::gab);
}

void Identif::WebBrowser2_DocumentComplete()
{
    // The views of a window that was unloaded deliver nothing more.
    if (!stillLoaded())
        return;
    if (!WebBrowser2->documentHasChildNodes())
        return;
    const QString cut = folderListCutText(WebBrowser2->firstChildInnerHtml());
    gab &page = registry().form<gab>();
    page.Text3->setText(cut);
    const QStringList names = scanFolderList(page.Text3->text());
    for (int box = 0; box < kFolderNameBoxes; ++box) {
        if (!names.at(box).isEmpty())
            page.folderNameBox(box + 1)->setText(names.at(box));
    }
}

void Identif::date_maj()
{
    const QString fileName = QStringLiteral("lastupdate.dll");
    QString field;
    if (storedName(fileName) == fileName)
        field = firstField(fileName);
    else
        field = firstField(QString(firstField(QStringLiteral("wzima18.dll")) + QLatin1Char('\\') + fileName)
                               .replace(QLatin1Char('\\'), QLatin1Char('/')));

    // Day, month and year, in that order, between separators.
    const QStringList parts = field.split(QRegularExpression(QStringLiteral("\\D+")), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return;
    jour_maj = QString::number(parts.at(0).toInt());
    const int month = parts.at(1).toInt();
    mois_maj = month >= 1 && month <= 12 ? kMonthNames[month - 1] : QString();
    annee_maj = parts.at(2);
}

void Identif::aide()
{
    platform().shell->startCommand(QStringLiteral("hh.exe aidewzdoc1999.chm::/help13.htm"));
}

} // namespace tarvel
