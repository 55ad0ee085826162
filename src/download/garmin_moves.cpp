// The Garmin moves: the staged files go from "Garmin\" where the downloads
// put them into the folders the unit reads, with the status line stepping
// through its dots and the download's "Quitter" disabled meanwhile.

#include "download/telecharge.h"

#include "installers/garmin_navman/garmin_moves_plan.h"
#include "platform/drives.h"
#include "platform/events.h"

namespace tarvel {

void Telecharge::deplacement_garmin()
{
    using Op = GarminMoveStep::Op;
    Drives &unit = drives();
    const QString root = racineGps();
    const QString staging = root + garminStagingPath();
    const bool ancienModele = account().ancienModele;
    bool copied = false;
    // Every move so far put this run's file in place.
    bool allInPlace = true;

    for (const GarminMoveStep &step : garminMovePlan()) {
        if (!step.appliesTo(ancienModele))
            continue;
        switch (step.op) {
        case Op::DisableQuit:
            Label100(1)->setEnabled(false);
            break;
        case Op::EnableQuit:
            Label100(1)->setEnabled(true);
            break;
        case Op::DeleteInstalled:
            // A run with a file missing keeps every installed file: the unit
            // never ends with less than it had. The moved files are spared
            // (each copy replaced its file atomically).
            if (allInPlace)
                unit.deleteMatching(root + installedFolderPath(InstalledFolder::Poi), step.text,
                                    garminMovedFiles(ancienModele, InstalledFolder::Poi));
            break;
        case Op::CreateFolder:
            unit.createFolder(root + step.text);
            break;
        case Op::Copy: {
            // A file reaches the unit only here; a failed copy keeps its staged
            // copy for a later run, and an empty staged copy is never copied
            // over an installed file. A staged copy this run did not write (its
            // download failed, an earlier run left it) is moved all the same,
            // but this run's file did not reach the unit.
            const QString from = staging + step.text;
            copied = unit.fileSize(from) > 0
                && unit.copyFile(from, root + installedFolderPath(step.into) + step.text);
            const bool reached = copied && m_staged.contains(step.text, Qt::CaseInsensitive);
            countFile(reached);
            allInPlace = allInPlace && reached;
            break;
        }
        case Op::DeleteStaged:
            if (copied)
                unit.deleteFile(staging + step.text);
            break;
        case Op::Caption:
            Label14->setCaption(step.text);
            break;
        case Op::LetEventsRun:
            letEventsRun();
            break;
        }
    }
}

} // namespace tarvel
