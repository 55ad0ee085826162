#pragma once

// The sign-in road over the test platform: drives laid out from a short text,
// a timeline of windows shown and messages, and the steps a user takes.

#include "platform/browser_view.h"
#include "platform/form_registry.h"
#include "program/program.h"
#include "signin/droits.h"
#include "signin/echu.h"
#include "signin/gab.h"
#include "signin/identif.h"
#include "support/test_platform.h"

#include <QEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace tarvel::test {

inline const char kNoUnitMessage[] =
    "Aucun appareil n'a été détecté. Veuillez connecter votre GPS et cliquez sur Télécharger. "
    "Sinon, cliquez sur Quitter";
inline const char kRefusalMessage[] =
    "Login ou Mot de Passe incorrect. Veuillez saisir vos identifiants une nouvelle fois.";
inline const char kOfferMessage[] =
    "Une nouvelle version du logiciel de téléchargement est disponible. Souhaitez-vous la télécharger";

inline QString formName(FormId id)
{
    switch (id) {
    case FormId::Identif: return QStringLiteral("Identif");
    case FormId::gab: return QStringLiteral("gab");
    case FormId::Droits: return QStringLiteral("Droits");
    case FormId::echu: return QStringLiteral("echu");
    case FormId::Telecharge: return QStringLiteral("Telecharge");
    }
    return QString();
}

// The next control that the Tab key reaches.
inline QWidget *nextTabStop(QWidget *from)
{
    QWidget *next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Lays out drives: entries split by ";", each "<letter><type code>:<files>",
// files split by ","; a file written "!name" is hidden. "E2:tomtom.ico".
inline void layDrives(FolderDrives &drives, const QString &layout)
{
    for (const QString &entry : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QChar letter = entry.at(0);
        const int colon = entry.indexOf(QLatin1Char(':'));
        drives.addDrive(letter, entry.mid(1, colon - 1).toInt());
        for (QString file : entry.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const bool hidden = file.startsWith(QLatin1Char('!'));
            if (hidden)
                file.remove(0, 1);
            const QString path = QString(letter) + QStringLiteral(":\\") + file;
            drives.put(path);
            if (hidden)
                drives.hide(path);
        }
    }
}

// Records, in order, each window that comes on screen ("shown Droits") and
// each message box ("message <text>"), and counts the loads of windows.
class Timeline : public QObject {
public:
    explicit Timeline(TestPlatform &platform)
    {
        connect(&platform.forms(), &FormRegistry::formLoaded, this, [this, &platform](FormId id) {
            ++loads;
            Form *window = platform.forms().loadedForm(id);
            window->setProperty("timelineName", formName(id));
            window->installEventFilter(this);
        });
        platform.messages.whileShown = [this](const QString &text) {
            events << QStringLiteral("message ") + text;
            if (whileMessage)
                whileMessage(text);
        };
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            events << QStringLiteral("shown ") + watched->property("timelineName").toString();
        return false;
    }

    bool wasShown(FormId id) const { return events.contains(QStringLiteral("shown ") + formName(id)); }

    QStringList events;
    int loads = 0;
    std::function<void(const QString &)> whileMessage;
};

// The platform, its timeline, and the user's steps on the sign-in window.
struct SignInRoad {
    explicit SignInRoad(bool scripted = false) : platform(2000, scripted), timeline(platform)
    {
        platform.server.setBody(QStringLiteral("listing-dossiers-tomtom.asp"), "x");
        platform.server.setBody(QStringLiteral("listing.asp"), "non10");
        platform.server.setBody(QStringLiteral("materiel2.asp"), "oui10gPage du materiel");
    }
    ~SignInRoad() { platform.settle(); }

    FormRegistry &forms() { return platform.forms(); }
    Identif *identif() { return forms().loadedForm<Identif>(); }
    QString url(const char *page) const { return platform.server.baseUrl() + QLatin1String(page); }

    // The program's start; true while a window is left.
    bool start()
    {
        const bool running = startProgram(forms());
        if (identif())
            pages = std::make_unique<QSignalSpy>(identif()->WebBrowser1.get(), &BrowserView::documentComplete);
        return running;
    }

    // Real views: runs events until the sign-in view has completed n pages.
    bool waitForPages(int n)
    {
        return platform.waitUntil([this, n] { return pages && pages->count() >= n; });
    }

    void type(const QString &login, const QString &password)
    {
        identif()->Text3->setText(login);
        identif()->Text4->setText(password);
    }
    void signIn(const QString &login, const QString &password)
    {
        type(login, password);
        identif()->Label18->click();
    }

    // Scripted views: a TomTom unit on E:, the start-up page taken, a sign-in
    // sent; the next page the sign-in view completes is its answer.
    bool signedIn(const QString &login, const QString &password,
                  const QString &startPage = QStringLiteral("non10tStart"))
    {
        layDrives(platform.drives, QStringLiteral("E2:tomtom.ico"));
        if (!start())
            return false;
        answer(startPage);
        signIn(login, password);
        return true;
    }

    // Scripted views of the sign-in window.
    ScriptedBrowserView *view1() { return static_cast<ScriptedBrowserView *>(identif()->WebBrowser1.get()); }
    ScriptedBrowserView *view2() { return static_cast<ScriptedBrowserView *>(identif()->WebBrowser2.get()); }
    void answer(const QString &answerText) { view1()->complete(renderBareText(answerText)); }
    void folderList(const QString &body) { view2()->complete(renderBareText(body)); }

    TestPlatform platform;
    Timeline timeline;
    std::unique_ptr<QSignalSpy> pages;
};

} // namespace tarvel::test
