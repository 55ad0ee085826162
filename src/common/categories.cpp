/*
 * Joins prefix, table stem and extension: kHauteur with ".gpi" gives "Tarvel-hauteur.gpi" for
 * Garmin, "Tarvel-Hauteur.gpi" for Capital.
 */
#include "common/categories.h"

namespace tarvel {

QString categoryFileName(CategoryIndex category, StemCase stemCase, const char *extension)
{
    const Category &row = categorie_poi[category];
    const char *stem = stemCase == StemCase::Garmin ? row.stem : row.capitalStem;
    return QStringLiteral("Tarvel-") + QString::fromUtf8(stem) + QString::fromUtf8(extension);
}

} // namespace tarvel
