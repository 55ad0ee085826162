#pragma once

// Whole downloads through the program's own windows for the Garmin and
// Mio/Navman tests: a unit at E:, signed in as "jean" / "pw", the fixture
// server, and a log of the download window's status line.

#include "download/telecharge.h"
#include "platform/controls.h"
#include "platform/form_registry.h"
#include "support/test_platform.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QStringList>

namespace tarvel::test {

struct UnitRun {
    TestPlatform tp;
    // The status line as the user can see it: sampled each time the program
    // lets events run, as "caption #n" with n the number of files then in the
    // watched folder; an entry equal to the one before is not repeated.
    QStringList status;
    // The entries of status that came while the download's "Quitter" took no click.
    QStringList quitDisabled;
    // The per-category line, sampled likewise while it is shown.
    QStringList perCategory;

    // marker: the family's marker file on the unit ("Garmin\GarminDevice.xml");
    // watched: the folder whose files the status entries count.
    UnitRun(const QString &marker, const QString &watched) : m_watched(watched)
    {
        tp.drives.addDrive('E');
        tp.drives.put("E:\\" + marker);
        box(FormId::Identif, "Text3")->setText("jean");
        box(FormId::Identif, "Text4")->setText("pw");
        // The sign-in window's own requests are over before the download starts.
        tp.server.waitForTargetCount(2);
        tp.settle();
        tp.server.clearTargets();
        m_messagesBefore = tp.messages.texts.size();
    }

    TextBox *box(FormId window, const QString &name)
    {
        TextBox *found = tp.forms().form(window).control<TextBox>(name);
        Q_ASSERT(found);
        return found;
    }

    Telecharge *window() { return tp.forms().loadedForm<Telecharge>(); }

    // The whole download, then the end report's arrival (for another account
    // than "jean" / "pw", the report that account sends).
    void run(const QString &endReport = kEndReport)
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { sample(); });
        const auto blocking =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { sample(); });
        tp.forms().show(FormId::Telecharge);
        QObject::disconnect(awake);
        QObject::disconnect(blocking);
        tp.waitUntil([this, &endReport] { return tp.server.targets().contains(endReport); });
    }

    // The status entries from the first one that starts with first.
    QStringList statusFrom(const QString &first) const
    {
        for (int i = 0; i < status.size(); ++i) {
            if (status.at(i).startsWith(first))
                return status.mid(i);
        }
        return {};
    }

    QString endMessage() { return window()->Label3(0)->caption(); }
    QStringList newMessages() const { return tp.messages.texts.mid(m_messagesBefore); }

    static inline const QString kEndReport = QStringLiteral("/listing2.asp?login=jean&password=pw");

private:
    void sample()
    {
        Telecharge *download = window();
        if (!download)
            return;
        Label *line = download->Labels(6);
        if (!line->isVisibleTo(download))
            m_lastLine.clear();
        else if (line->caption() != m_lastLine)
            perCategory << (m_lastLine = line->caption());

        const int files = QDir(tp.drives.realPath(m_watched)).entryList(QDir::Files).size();
        const QString entry = QStringLiteral("%1 #%2").arg(download->Label14->caption()).arg(files);
        if (!status.isEmpty() && status.last() == entry)
            return;
        status << entry;
        if (!download->Label100(1)->isEnabled())
            quitDisabled << entry;
    }

    QString m_watched;
    QString m_lastLine;
    int m_messagesBefore = 0;
};

// Program paths of files in a folder of the unit ("Garmin\\poi\\x.gpi").
inline QStringList under(const QString &folder, const QStringList &files)
{
    QStringList paths;
    for (const QString &file : files)
        paths << folder + "\\" + file;
    return paths;
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// "caption #n" for each n from first to last.
inline QStringList statusSpan(const QString &caption, int first, int last)
{
    QStringList entries;
    for (int n = first; n <= last; ++n)
        entries << QStringLiteral("%1 #%2").arg(caption).arg(n);
    return entries;
}

inline QString incompleteMessage(int missing)
{
    return QStringLiteral("Installation incomplète : %1 fichier(s) manquant(s). Cliquez sur QUITTER "
                          "ci-dessous")
        .arg(missing);
}

inline const QString kSuccessMessage = QStringLiteral("Succès de l'installation. Cliquez sur QUITTER ci-dessous");
inline const QString kStoppedMessage = QStringLiteral("Téléchargement interrompu");

} // namespace tarvel::test
