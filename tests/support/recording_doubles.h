#pragma once

#include "platform/browser_view.h"
#include "platform/desktop.h"
#include "platform/message_boxes.h"
#include "platform/shell.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace tarvel::test {

// Records every message box; Yes/No answers come from a script (No when the
// script is empty). whileShown runs while a box is "on screen", as the real
// box lets window events run.
class RecordingMessageBoxes : public MessageBoxes {
public:
    void information(const QString &text) override;
    bool askYesNo(const QString &text) override;

    QStringList texts;                       // every box, in order
    QList<bool> yesNoAnswers;                // consumed front first
    std::function<void(const QString &text)> whileShown;
};

class RecordingShell : public Shell {
public:
    void openUrl(const QString &url) override { openedUrls << url; }
    void startCommand(const QString &commandLine) override { commands << commandLine; }
    QStringList openedUrls;
    QStringList commands;
};

class FakeDesktop : public Desktop {
public:
    ConnectionState connectionState() override { return state; }
    bool closeWindowByTitle(const QString &title) override
    {
        closeRequests << title;
        return windowFound;
    }
    ConnectionState state{true, kConnectionLan};
    bool windowFound = false;
    QStringList closeRequests;
};

// A browser view whose document the test sets; navigations are recorded and
// complete only when the test says so.
class ScriptedBrowserView : public BrowserView {
    Q_OBJECT
public:
    void navigate(const QString &url) override { navigations << url; }
    bool documentHasChildNodes() const override { return hasChildNodes; }
    QString firstChildInnerHtml() const override { return markup; }

    // Sets the document and raises the completion event.
    void complete(const QString &innerHtml, bool withChildNodes = true);

    QStringList navigations;
    bool hasChildNodes = false;
    QString markup;
};

// Makes scripted browser views and keeps track of them, in creation order.
class ScriptedBrowserFactory : public BrowserViewFactory {
public:
    std::unique_ptr<BrowserView> createBrowserView() override;
    QList<QPointer<ScriptedBrowserView>> created;
};

} // namespace tarvel::test
