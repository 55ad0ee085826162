#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvel::sample {

// What kind of file one path of the data server holds; the content makers
// below give each kind small but well-formed bytes.
enum class FileKind { GarminPoi, TomTomPoi, Sound, Icon, MioList, Picture };

struct AccountFile {
    QString path;     // from the server root, decoded: "data/tarvel/Tarvel-Largeur.gpi"
    FileKind kind;
    int seed;         // differs from file to file, so no two files hold the same bytes
};

// Every file that a Garmin (normal and older models), TomTom or Mio/Navman
// download fetches for the account folder dossierCompte, plus the common
// files of "data/". Names come from the program's own tables.
QList<AccountFile> accountFiles(const QString &dossierCompte);

// Well-formed contents for one file. size: the size to aim at, in bytes (0: a
// small file of that kind); pictures keep their screen size whatever is asked.
QByteArray makeContent(const AccountFile &file, int size = 0);

// A BMP of width x height pixels, 24 bits, rows padded to four bytes.
QByteArray makeBmp(int width, int height, quint8 red, quint8 green, quint8 blue);
// TomTom .ov2: type-2 records (type, length, lon, lat in 1e-5 degrees, name).
QByteArray makeOv2(int records, int seed);
// Mio/Navman list: lines "lon,lat,\"name\"".
QByteArray makeCsv(int records, int seed);
// Ogg pages ("OggS" header with segment table) carrying payloadBytes in all.
QByteArray makeOgg(int payloadBytes, int seed);
// A small binary with a recognisable header and POI records.
QByteArray makeGpi(int records, int seed);
// A JPEG picture made with Qt's image writer.
QByteArray makeJpeg(int width, int height, int seed);

// One sample sign-in: what listing.asp answers for a login and a password,
// both decoded. hasKeys false: the keyless start-up request.
QByteArray signInAnswer(bool hasKeys, const QString &login, const QString &password);

// The account folders (passwords) of the sample accounts that have files.
QStringList accountFolders();

} // namespace tarvel::sample
