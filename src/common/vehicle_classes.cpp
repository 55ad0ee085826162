/*
 * Turns the weight and height classes into file names. The classes stay whole numbers of tenths
 * until classLabel writes them, and the two list builders differ from family to family only by
 * decimal mark and extension.
 */
#include "common/vehicle_classes.h"

namespace tarvel {

QString classLabel(int tenths, DecimalMark mark)
{
    const QString whole = QString::number(tenths / 10);
    if (tenths % 10 == 0)
        return whole;
    // For 35, the whole part is 3 and the remainder 5, joined as "3.5" or "3,5".
    const QChar separator = mark == DecimalMark::Point ? QLatin1Char('.') : QLatin1Char(',');
    return whole + separator + QString::number(tenths % 10);
}

std::array<int, kHeightClassCount> classes_hauteur()
{
    std::array<int, kHeightClassCount> classes{};
    for (int pass = 0; pass < kHeightClassCount; ++pass)
        classes[pass] = kFirstHeightTenths + pass;
    return classes;
}

QStringList weightClassFileNames(DecimalMark mark, const char *extension)
{
    QStringList names;
    for (const int tenths : classes_poids)
        names << QStringLiteral("Tarvel-charge-") + classLabel(tenths, mark) + QStringLiteral("-tonnes")
                     + QString::fromUtf8(extension);
    return names;
}

QStringList heightClassFileNames(DecimalMark mark, const char *extension)
{
    QStringList names;
    for (const int tenths : classes_hauteur()) {
        // Caught before classLabel, which would otherwise name this class "5.1" metres.
        const QString base = tenths == kAboveFiveMetres
                                 ? QStringLiteral("Tarvel-hauteur-superieure-a-5-metres")
                                 : QStringLiteral("Tarvel-hauteur-") + classLabel(tenths, mark)
                                       + QStringLiteral("-metres");
        names << base + QString::fromUtf8(extension);
    }
    return names;
}

} // namespace tarvel
