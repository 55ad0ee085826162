// The Garmin moves: the staged files go from "Garmin\" where the downloads
// put them into the folders the unit reads, with the status line stepping
// through its dots and the download's "Quitter" disabled meanwhile.

#include "download/telecharge.h"

#include "common/shared_state.h"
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
    bool ancienModele = false;
    bool copied = false;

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
        case Op::ReadModel:
            ancienModele = shared_state::ancienModele(registry());
            break;
        case Op::DeleteInstalled:
            // The files this run moves in are spared: each copy replaces its
            // file atomically, so a download or a copy that fails keeps the
            // installed one, and the unit never ends with less than it had.
            unit.deleteMatching(root + installedFolderPath(InstalledFolder::Poi), step.text,
                                garminMovedFiles(ancienModele, InstalledFolder::Poi));
            break;
        case Op::CreateFolder:
            unit.createFolder(root + step.text);
            break;
        case Op::Copy:
            // A file reaches the unit only here; a failed copy keeps its staged
            // copy for a later run. A staged copy this run did not write (its
            // download failed, an earlier run left it) is moved all the same,
            // but this run's file did not reach the unit.
            copied = unit.copyFile(staging + step.text,
                                   root + installedFolderPath(step.into) + step.text);
            if (!copied || !m_staged.contains(step.text, Qt::CaseInsensitive))
                countMissing();
            break;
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
