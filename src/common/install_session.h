#pragma once

#include <QString>
#include <QStringList>

namespace tarvel {

class Drives;
class Transfer;

// What an installer routine sees of the download: the server, the account
// folder, the unit, the per-category status line, and the count of the run's
// files and of those that did not reach the unit. The account folder and the
// server's map-folder names are what the run took from the sign-in side; the
// other getters read the windows' state at the moment they are called.
class InstallSession {
public:
    virtual ~InstallSession() = default;

    virtual QString urlServeur() const = 0;
    virtual QString dossierCompte() = 0;          // the password as typed
    virtual QString racineGps() = 0;              // "E:\"
    virtual QStringList serverMapFolders() = 0;   // the ten server-sent names
    // Makes the per-category line visible, then captions it.
    virtual void showCategoryLine(const QString &caption) = 0;
    virtual Transfer &transfer() = 0;
    virtual Drives &drives() = 0;
    // Counts one file of this run, and whether it reached the unit.
    virtual void countFile(bool reachedUnit) = 0;
    // A file this run wrote into a staging folder, from which a later step
    // moves it where the unit reads it. Families without staging ignore it.
    virtual void noteStaged(const QString &fileName) { Q_UNUSED(fileName); }
};

} // namespace tarvel
