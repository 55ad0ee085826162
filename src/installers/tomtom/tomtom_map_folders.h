#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace tarvel {

class Drives;

// The map folders a TomTom unit may read its POI files from, tested in this
// order: ten fixed names, then the ten names the data server sent.
inline constexpr int kTomTomCandidateCount = 20;
inline constexpr std::array<const char *, 10> kFixedTomTomMapFolders{{
    "France",
    "Western_and_Central_Europe",
    "France-map",
    "FR_Plus_major_roads_of_WE-map",
    "Western_Europe",
    "Western_and_Central_Europe_2GB",
    "Western_Europe_1GB",
    "Southern_Europe",
    "Western_and_Central_Europe_TRUCK",
    "Europe_2GB",
}};

// A server-sent name is used only when it names one folder right under the
// unit's root: not empty, not "." or "..", and without "\", "/", ":" or any
// control character.
bool isPlainFolderName(const QString &name);

// dossiers_carte_tomtom: the twenty candidate folders, each the unit's root,
// the folder name and one closing backslash ("E:\France\"). A server name that
// is not a plain folder name leaves its position empty: it names no folder.
// Only the first ten server names count; missing ones name no folder either.
QStringList dossiers_carte_tomtom(const QString &racineGps, const QStringList &serverNames);

// What a TomTom routine does with a step that fails: go on with the next step,
// or end at once.
enum class OnFailure { SkipStep, EndRoutine };

// Tests the candidates in order and writes the bytes into the first existing
// one, under the URL's file name; later candidates are never tested. A test
// that fails counts as a folder found: the write is attempted there when
// failing steps are skipped, and nothing is written when they end the routine.
// No bytes write nothing. True when the file reached the unit.
bool placeInFirstMapFolder(Drives &drives, const QStringList &candidates, const QByteArray &bytes,
                           const QString &url, OnFailure onFailure);

} // namespace tarvel
