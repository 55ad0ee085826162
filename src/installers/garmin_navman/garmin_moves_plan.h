#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvel {

// The folders that the Garmin moves fill, under racine_gps.
enum class InstalledFolder {
    Poi,    // "Garmin\poi\": the POI files the unit reads
    Jpeg,   // "JPEG\": the welcome pictures
};
QString installedFolderPath(InstalledFolder folder);

// The staging folder the Garmin downloads write into, under racine_gps.
QString garminStagingPath();

// One step of the Garmin moves, in the order deplacement_garmin walks them.
struct GarminMoveStep {
    enum class Op {
        DisableQuit,      // Label100(1) disabled
        EnableQuit,       // Label100(1) enabled
        DeleteInstalled,  // files of "Garmin\poi\" matching text, sparing the moved ones,
                          // when every move put its file in place
        CreateFolder,     // text: a folder under racine_gps, skipped when it exists
        Copy,             // text: a staged file copied into its installed folder
        DeleteStaged,     // text: the staged copy, deleted when its copy succeeded
        Caption,          // text: the status line Label14
        LetEventsRun,
    };
    // Which model the step belongs to.
    enum class Model { Any, Normal, Older };

    Op op;
    Model model = Model::Any;
    QString text;
    InstalledFolder into = InstalledFolder::Poi;

    bool appliesTo(bool ancienModele) const
    {
        return model == Model::Any || (model == Model::Older) == ancienModele;
    }
};

// The whole walk: the moves of every staged file with the status captions
// between them, the folders created when missing, then the clean-up of the
// other installed POI files; the download's "Quitter" disabled from the first
// step to the last.
const std::vector<GarminMoveStep> &garminMovePlan();

// The files the plan copies into a folder for one model, in plan order.
QStringList garminMovedFiles(bool ancienModele, InstalledFolder folder);

} // namespace tarvel
