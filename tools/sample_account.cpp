/*
 * Makes up, in memory, the accounts, file lists and file contents of a sample data server. A
 * sign-in is answered from a constant account table, whose passwords also serve as the folder
 * names. For one folder, accountFiles lists paths, each with a kind and a seed; makeContent then
 * turns such an entry into bytes by choosing the builder for its kind. The record, sound and
 * picture builders derive their content from the seed alone, with no clock or global random state,
 * so asking again for the same entry and size repeats the same content.
 */
#include "sample_account.h"

#include "common/categories.h"
#include "common/vehicle_classes.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tarvel::sample {

namespace {

// The sample accounts: login, password (= account folder), what the sign-in
// answers after the status and version, and the account text.
struct SampleAccount {
    const char *login;
    // Null means that signInAnswer accepts any password for this login and that accountFolders
    // lists no folder for it.
    const char *password;
    const char *status;       // "oui" or "echu"
    // Lands in sixth place because "oui" takes three characters and the version two. It is empty
    // for "echu", whose answer stops after the version.
    const char *step;         // sixth character: "g" asks for the vehicle size
    const char *accountText;  // UTF-8
};

constexpr SampleAccount kAccounts[] = {
    {"demo", "tarvel", "oui", "g", "Transports Démo"},
    {"direct", "tarvel2", "oui", "x", "Transports Direct"},
    {"expire", nullptr, "echu", "", ""},
};

// The server's version of the program, two characters.
constexpr char kVersion[] = "10";

// Categories whose TomTom list comes with an alert sound.
constexpr CategoryIndex kTomTomSounds[] = {kLargeur, kLongueur, kSection};

// Writes the low byte first whatever the host's byte order: 54 becomes 36 00 00 00 in hexadecimal.
void appendLe32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// A small deterministic generator, so two runs serve the same bytes.
struct Sequence {
    // Must not be zero, since the shifts and exclusive-ors in next() would then give zero for
    // ever. The added constant makes seed 0 start at 12345.
    quint32 state;
    explicit Sequence(int seed) : state(quint32(seed) * 2654435761u + 12345u) {}
    // A xorshift step. The shifts and their order determine the whole series, so changing them
    // changes the generated files.
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // A position in France, in 1e-5 degrees.
    qint32 longitude() { return qint32(-450000 + int(next() % 1250000)); }
    // Latitudes run from 42.50000 to 51.09999 and longitudes from -4.50000 to 7.99999. Each call
    // advances the state, so builders must keep the order of their draws to keep their output.
    qint32 latitude() { return qint32(4250000 + int(next() % 860000)); }
};

const char *const kPlaces[] = {
    "Aire de Beaune-Tailly", "Relais de la Croix-Blanche", "Parking PL Saint-Quentin-Fallavier",
    "Station de Lyon-Corbas", "Pont de Tancarville", "Tunnel de Fourvière",
    "Aire de Vémars", "Rocade de Bordeaux", "Zone de Fos-sur-Mer", "Péage de Saint-Arnoult",
};

QByteArray placeName(Sequence &sequence, int record)
{
    const int count = int(sizeof kPlaces / sizeof kPlaces[0]);
    // Uses one draw for the place and numbers the records from 1, so record 0 ends in "n°1". The
    // two escaped bytes are the degree sign in UTF-8.
    return QByteArray(kPlaces[sequence.next() % count]) + " n\xc2\xb0" + QByteArray::number(record + 1);
}

// The checksum Ogg uses: highest bit first, starting from zero, with no final inversion. The
// common zlib CRC-32 gives other values and cannot replace it.
quint32 oggCrc(const QByteArray &page)
{
    quint32 crc = 0;
    for (const char c : page) {
        crc ^= quint32(quint8(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Wraps one whole packet in one page. The segment count is a single byte, so the payload may be at
// most 65024 bytes; makeOgg stays far below with chunks of up to 4000.
QByteArray oggPage(const QByteArray &payload, quint8 headerType, quint32 serial, quint32 sequence,
                   quint64 granule)
{
    QByteArray page("OggS", 4);
    page.append(char(0));               // stream structure version
    page.append(char(headerType));      // 0x02: first page of the stream
    char granuleBytes[8];
    qToLittleEndian(granule, granuleBytes);
    page.append(granuleBytes, 8);
    appendLe32(page, qint32(serial));
    appendLe32(page, qint32(sequence));
    appendLe32(page, 0);                // checksum, filled in below
    QByteArray lacing;
    int left = int(payload.size());
    // A packet ends at the first segment shorter than 255, so 600 bytes give 255, 255, 90, and 510
    // bytes give 255, 255, 0. The loop runs at least once, which gives an empty payload its single
    // 0.
    do {
        const int segment = std::min(left, 255);
        lacing.append(char(segment));
        left -= segment;
        if (segment < 255)
            break;
    } while (true);
    page.append(char(lacing.size()));
    page.append(lacing);
    page.append(payload);
    const quint32 crc = oggCrc(page);
    // Offset 22 is the checksum field, after 4 + 1 + 1 + 8 + 4 + 4 bytes. The sum has to be taken
    // while that field still holds zero, as readers compute it that way.
    qToLittleEndian(crc, page.data() + 22);
    return page;
}

// The packet is 30 bytes long. With the 27-byte page header and one lacing byte it makes the
// 58-byte first page that makeContent subtracts; a change of length here must be carried over
// there.
QByteArray vorbisIdentification()
{
    QByteArray header;
    header.append(char(1));
    header.append("vorbis", 6);
    appendLe32(header, 0);        // version
    header.append(char(1));       // one channel
    appendLe32(header, 22050);    // sample rate
    appendLe32(header, 0);        // bitrate maximum
    appendLe32(header, 48000);    // nominal
    appendLe32(header, 0);        // minimum
    // Each half of the byte is a power of two: 8 gives 256 and 11 gives 2048.
    header.append(char(0xB8));    // block sizes 256 and 2048
    header.append(char(1));       // framing
    return header;
}

} // namespace

QByteArray makeBmp(int width, int height, quint8 red, quint8 green, quint8 blue)
{
    // BMP rows are padded to a multiple of four bytes. A width of 22 needs 66 bytes and gets 68,
    // so a 22 by 22 icon has 1496 pixel bytes and a file size of 1550.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    QByteArray bmp("BM", 2);
    appendLe32(bmp, 54 + pixelBytes);   // file size
    appendLe32(bmp, 0);                 // reserved
    appendLe32(bmp, 54);                // offset of the pixels
    appendLe32(bmp, 40);                // BITMAPINFOHEADER
    appendLe32(bmp, width);
    appendLe32(bmp, height);
    appendLe16(bmp, 1);                 // planes
    appendLe16(bmp, 24);                // bits a pixel
    appendLe32(bmp, 0);                 // no compression
    appendLe32(bmp, pixelBytes);
    appendLe32(bmp, 2835);              // 72 dpi
    appendLe32(bmp, 2835);
    appendLe32(bmp, 0);
    appendLe32(bmp, 0);
    // A positive height means the rows are stored bottom first. The image is symmetrical from top
    // to bottom, so the loop can count upwards without flipping it.
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            // A white frame around a coloured square.
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // BMP stores the channels as blue, green, red.
            row.append(char(frame ? 255 : blue));
            row.append(char(frame ? 255 : green));
            row.append(char(frame ? 255 : red));
        }
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        bmp.append(row);
    }
    return bmp;
}

QByteArray makeOv2(int records, int seed)
{
    Sequence sequence(seed);
    QByteArray ov2;
    for (int record = 0; record < records; ++record) {
        const QByteArray name = placeName(sequence, record);
        // The length covers the whole record, including the type byte, the length field itself and
        // the closing zero: a 20-byte name gives 34. A reader steps to the next record with it.
        const qint32 length = 1 + 4 + 4 + 4 + qint32(name.size()) + 1;
        ov2.append(char(2));
        appendLe32(ov2, length);
        appendLe32(ov2, sequence.longitude());
        appendLe32(ov2, sequence.latitude());
        ov2.append(name);
        ov2.append('\0');
    }
    return ov2;
}

QByteArray makeCsv(int records, int seed)
{
    Sequence sequence(seed);
    QByteArray csv;
    for (int record = 0; record < records; ++record) {
        // Longitude, latitude and name are drawn in separate statements, which fixes their order;
        // inside one expression the order of the calls would not be guaranteed.
        const double lon = sequence.longitude() / 100000.0;
        const double lat = sequence.latitude() / 100000.0;
        // Five decimals write the 1e-5 degree steps exactly. QByteArray::number uses a point
        // whatever the locale, so the comma remains free as separator. The place names contain no
        // double quote and need no escaping.
        csv += QByteArray::number(lon, 'f', 5) + ',' + QByteArray::number(lat, 'f', 5) + ",\""
               + placeName(sequence, record) + "\"\r\n";
    }
    return csv;
}

// Writes the identification page, then pseudo-random bytes in pages of up to 4000: 10000 bytes
// give 4000, 4000 and 2000. With a payload of zero the first page stands alone.
QByteArray makeOgg(int payloadBytes, int seed)
{
    Sequence sequence(seed);
    const quint32 serial = sequence.next();
    QByteArray ogg = oggPage(vorbisIdentification(), 0x02, serial, 0, 0);
    quint32 pageNumber = 1;
    int left = payloadBytes;
    while (left > 0) {
        const int chunk = std::min(left, 4000);
        QByteArray payload(chunk, Qt::Uninitialized);
        for (char &c : payload)
            c = char(sequence.next() & 0xff);
        const quint8 type = left == chunk ? 0x04 : 0x00;   // last page ends the stream
        // The pages share one serial and count up from the first page's 0. The granule position
        // grows by 2048 a page, so it rises steadily through the stream.
        ogg += oggPage(payload, type, serial, pageNumber, quint64(pageNumber) * 2048);
        ++pageNumber;
        left -= chunk;
    }
    return ogg;
}

// A signature and a record count, then the records. Unlike makeOv2, latitude comes before
// longitude, and the name has a 16-bit length in front instead of a closing zero.
QByteArray makeGpi(int records, int seed)
{
    Sequence sequence(seed);
    QByteArray gpi("GRMREC00", 8);
    appendLe32(gpi, records);
    for (int record = 0; record < records; ++record) {
        const QByteArray name = placeName(sequence, record);
        gpi.append("POI", 3);
        appendLe32(gpi, sequence.latitude());
        appendLe32(gpi, sequence.longitude());
        appendLe16(gpi, quint16(name.size()));
        gpi.append(name);
    }
    return gpi;
}

QByteArray makeJpeg(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int hue = (seed * 47) % 360;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Brightness goes from 80 in the top row to 240 in the bottom one: for a height of
            // 240, row 239 gives 80 + 160. The lower bound of 1 avoids dividing by zero for a
            // one-row image.
            const int value = 80 + 160 * y / std::max(1, height - 1);
            // The hue moves one degree every 8 pixels and wraps at 360 to stay in the range
            // fromHsv accepts.
            image.setPixelColor(x, y, QColor::fromHsv((hue + x / 8) % 360, 200, value));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return jpeg;
}

// Size is a target in bytes, not a promise, and zero or less asks for a small default. Pictures
// ignore it.
QByteArray makeContent(const AccountFile &file, int size)
{
    const int seed = file.seed;
    // Bytes a record takes, near enough, to turn a size into a record count.
    constexpr int kRecordBytes = 45;
    // A size of 1000 gives 22 records and a size of 10 still gives one. Without a size the seed
    // picks from 3 to 6.
    const int records = size > 0 ? std::max(1, size / kRecordBytes) : 3 + seed % 4;
    switch (file.kind) {
    case FileKind::GarminPoi:
        return makeGpi(records, seed);
    case FileKind::TomTomPoi:
        return makeOv2(records, seed);
    case FileKind::MioList:
        return makeCsv(records, seed);
    case FileKind::Sound:
        // Takes off the 58-byte first page and one 27-byte page header. Lacing bytes and further
        // headers are not counted, so a size of 1000 gives 915 payload bytes and a file of 1004.
        return makeOgg(size > 0 ? std::max(0, size - 58 - 27) : 600, seed);
    case FileKind::Icon: {
        // Inverts the BMP size, ignoring row padding: 1554 bytes leave 1500 for pixels, hence 500
        // pixels and a side of 22.
        const int side = size > 0 ? std::max(2, int(std::sqrt((size - 54) / 3.0))) : 22;
        const QColor colour = QColor::fromHsv((seed * 53) % 360, 220, 230);
        return makeBmp(side, side, quint8(colour.red()), quint8(colour.green()), quint8(colour.blue()));
    }
    case FileKind::Picture:
        // The dimensions come from the path, so a picture meant for the wide screen must have
        // "480" in its name.
        return file.path.contains(QLatin1String("480")) ? makeJpeg(480, 272, seed)
                                                        : makeJpeg(320, 240, seed);
    }
    return QByteArray();
}

// The seed of an entry is its position in the list. Inserting or moving an entry therefore changes
// the generated content of those after it; adding at the end leaves the others as they were.
QList<AccountFile> accountFiles(const QString &dossierCompte)
{
    QList<AccountFile> files;
    const QString data = QStringLiteral("data/") + dossierCompte + QLatin1Char('/');
    const QString root = dossierCompte + QLatin1Char('/');
    auto add = [&files](const QString &path, FileKind kind) {
        files.append({path, kind, int(files.size())});
    };

    for (int c = 0; c < int(categorie_poi.size()); ++c) {
        const auto category = CategoryIndex(c);
        // Garmin: one .gpi a category, under data/.
        add(data + categoryFileName(category, StemCase::Garmin, ".gpi"), FileKind::GarminPoi);
        // Mio/Navman lists and icons (also the Garmin icons), at the root.
        add(root + categoryFileName(category, StemCase::Capital, ".csv"), FileKind::MioList);
        add(root + categoryFileName(category, StemCase::Capital, ".bmp"), FileKind::Icon);
        // TomTom: single-file categories (weight and height come per class).
        if (category != kCharge && category != kHauteur) {
            add(data + categoryFileName(category, StemCase::Garmin, ".ov2"), FileKind::TomTomPoi);
            add(data + categoryFileName(category, StemCase::Garmin, ".bmp"), FileKind::Icon);
        }
    }
    for (const CategoryIndex category : kTomTomSounds)
        add(data + categoryFileName(category, StemCase::Garmin, ".ogg"), FileKind::Sound);

    // Per-class files: Garmin older models with a decimal point, TomTom with a comma.
    for (const auto names : {weightClassFileNames, heightClassFileNames}) {
        // Here names is one of two functions, weights first and then heights. Both must have the
        // same signature to stand in one braced list.
        for (const QString &name : names(DecimalMark::Point, ".gpi"))
            add(data + name, FileKind::GarminPoi);
        for (const QString &name : names(DecimalMark::Comma, ".ov2"))
            add(data + name, FileKind::TomTomPoi);
        for (const QString &name : names(DecimalMark::Comma, ".ogg"))
            add(data + name, FileKind::Sound);
        for (const QString &name : names(DecimalMark::Comma, ".bmp"))
            add(data + name, FileKind::Icon);
    }

    // The common files of every Garmin download.
    add(QStringLiteral("data/CyclopsFrance082906Sample.gpi"), FileKind::GarminPoi);
    add(QStringLiteral("data/ecran_accueil_320 .jpg"), FileKind::Picture);
    // These common paths leave out the account folder, so they are the same for each account. The
    // "480" in this one makes makeContent choose 480 by 272.
    add(QStringLiteral("data/ecran_accueil_480N2 .jpg"), FileKind::Picture);
    return files;
}

QStringList accountFolders()
{
    QStringList folders;
    for (const SampleAccount &account : kAccounts) {
        // Accounts with a null password have no folder and are skipped, which leaves "tarvel" and
        // "tarvel2".
        if (account.password)
            folders << QString::fromUtf8(account.password);
    }
    return folders;
}

// Returns status, version, step and account text with no separators: "oui10gTransports Démo" for
// demo, "echu10" for expire. Missing keys, an unknown login and a wrong password all give the same
// "non10".
QByteArray signInAnswer(bool hasKeys, const QString &login, const QString &password)
{
    const QByteArray refusal = QByteArray("non") + kVersion;
    if (!hasKeys)
        return refusal;
    for (const SampleAccount &account : kAccounts) {
        if (login != QString::fromUtf8(account.login))
            continue;
        // The comparison is exact, including case. A null password skips it, so expire gets its
        // "echu" answer whatever was typed.
        if (account.password && password != QString::fromUtf8(account.password))
            return refusal;
        return QByteArray(account.status) + kVersion + account.step + account.accountText;
    }
    return refusal;
}

} // namespace tarvel::sample
