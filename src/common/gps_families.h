#pragma once

#include <QString>

#include <optional>

namespace tarvel {

class Drives;

// famille_gps: the device families and the marker each leaves on its drive,
// in the order they are tested on one drive.
enum class GpsFamily { Garmin, TomTom, MioNavman };

struct FamilyMarker {
    GpsFamily family;
    const char *path;   // under the root
    const char *name;   // what the directory search must return, exactly
};

inline constexpr FamilyMarker famille_gps[] = {
    {GpsFamily::Garmin, "Garmin\\GarminDevice.xml", "GarminDevice.xml"},
    {GpsFamily::TomTom, "tomtom.ico", "tomtom.ico"},
    {GpsFamily::MioNavman, "Source.txt", "Source.txt"},
};

struct FoundUnit {
    QString root;        // "E:\"
    GpsFamily family;
};

// Scans the removable drives from C: to Z: for the first that holds one of the
// first markerCount markers; on one drive the markers are tested in order.
// A marker counts only when the search returns exactly its name, case included.
std::optional<FoundUnit> findGpsUnit(Drives &drives, int markerCount);

} // namespace tarvel
