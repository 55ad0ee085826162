// The simulator: the program's very windows on the native platform, with the
// data server's address and the drive table given on the command line, so the
// whole road can be tried without a GPS unit.
//
//   gps-tarvel-sim --server http://127.0.0.1:8080/ --drive E:removable:/path/to/unit

#include "command_line.h"
#include "platform/drives.h"
#include "platform/filesystem_drives.h"
#include "platform/form_registry.h"
#include "platform/native_platform.h"
#include "program/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

// The words are in lower case because parseDrive lower-cases the typed word before comparing, so a
// table entry with a capital would not match anything.
struct DriveType {
    const char *word;
    int code;
};

constexpr DriveType kDriveTypes[] = {
    {"removable", tarvel::kDriveRemovable}, {"fixed", tarvel::kDriveFixed},
    {"network", tarvel::kDriveRemote},      {"cdrom", tarvel::kDriveCdrom},
    {"ramdisk", tarvel::kDriveRamdisk},     {"none", tarvel::kDriveNoRootDir},
};

// Ends the process with status 2, the status parseCommandLine also uses for a bad command line.
// Callers rely on it not returning: parseDrive, for example, reads the optional code straight
// after its check.
void fail(const QString &message)
{
    std::fprintf(stderr, "gps-tarvel-sim : %s\n", qPrintable(message));
    std::exit(2);
}

// "E:removable:/path" -> the drive entry; the path may itself hold ":".
tarvel::DriveEntry parseDrive(const QString &argument)
{
    const int first = argument.indexOf(QLatin1Char(':'));
    const int second = first < 0 ? -1 : argument.indexOf(QLatin1Char(':'), first + 1);
    // The first colon has to be at index 1, which forces a one-character letter, and a second
    // colon has to exist. Later colons belong to the path: "E:removable:/a:b" has its colons at 1
    // and 11 and gives the path "/a:b".
    if (first != 1 || second < 0)
        fail(QStringLiteral("--drive attend LETTRE:TYPE:CHEMIN, reçu « %1 »").arg(argument));
    // Upper-casing here lets the range check below accept "e", and makes "e:" and "E:" count as
    // the same drive in main's duplicate check.
    const QChar letter = argument.at(0).toUpper();
    if (letter < QLatin1Char('C') || letter > QLatin1Char('Z'))
        fail(QStringLiteral("lettre de lecteur hors de C à Z : « %1 »").arg(argument.at(0)));
    const QString word = argument.mid(first + 1, second - first - 1).toLower();
    // Stays empty when no table word matches, which keeps an unknown word apart from any real code
    // value.
    std::optional<int> code;
    for (const DriveType &type : kDriveTypes) {
        if (word == QLatin1String(type.word))
            code = type.code;
    }
    if (!code)
        fail(QStringLiteral("type de lecteur inconnu « %1 » (removable, fixed, network, cdrom, "
                            "ramdisk ou none)")
                 .arg(word));
    const QString path = argument.mid(second + 1);
    // A drive of type none needs no folder, so "Z:none:" with an empty path passes; the other
    // types must name an existing directory.
    if (*code != tarvel::kDriveNoRootDir && !QFileInfo(path).isDir())
        fail(QStringLiteral("le dossier du lecteur %1: n'existe pas : %2").arg(letter).arg(path));

    tarvel::DriveEntry entry;
    entry.letter = letter;
    entry.typeCode = *code;
    // A relative path is resolved against the working directory now, so a later change of
    // directory cannot move the drive.
    entry.mountPoint = QDir(path).absolutePath();
    return entry;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before the command line is parsed: parseCommandLine reads
    // QCoreApplication::arguments(), from which QApplication has already removed the options Qt
    // itself handles.
    QApplication app(argc, argv);
    tarvel::prepareApplication(app);

    QCommandLineParser parser;
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("Adresse de base du serveur de données "
                                                         "(http://hôte:port/)."),
                                          QStringLiteral("URL"));
    const QCommandLineOption driveOption(
        QStringLiteral("drive"),
        QStringLiteral("Un lecteur : LETTRE:TYPE:CHEMIN, TYPE parmi removable, fixed, network, "
                       "cdrom, ramdisk, none. Option répétable."),
        QStringLiteral("L:TYPE:CHEMIN"));
    const QCommandLineOption offlineOption(QStringLiteral("offline"),
                                           QStringLiteral("Le test de connexion répond « non "
                                                          "connecté »."));
    // Does not return after --help or a parse error; past this call the options are known and have
    // their values.
    tarvel::tools::parseCommandLine(parser,
                                    QStringLiteral("Simulateur de Gps-Tarvel : les fenêtres du programme, avec "
                                                   "l'adresse du serveur de données et les lecteurs donnés en "
                                                   "ligne de commande."),
                                    {serverOption, driveOption, offlineOption});

    if (!parser.isSet(serverOption))
        fail(QStringLiteral("--server est obligatoire (par exemple --server http://127.0.0.1:8080/)"));
    QString server = parser.value(serverOption);
    const QUrl serverUrl(server, QUrl::StrictMode);
    // Plain http with a host is required, so an https address or a bare "localhost" is refused.
    if (!serverUrl.isValid() || serverUrl.scheme() != QLatin1String("http") || serverUrl.host().isEmpty())
        fail(QStringLiteral("adresse de serveur invalide : « %1 »").arg(server));
    if (!server.endsWith(QLatin1Char('/')))
        server += QLatin1Char('/');

    QList<tarvel::DriveEntry> table;
    for (const QString &argument : parser.values(driveOption)) {
        const tarvel::DriveEntry entry = parseDrive(argument);
        // A repeated letter is an error rather than an override, so the table holds at most one
        // entry per letter.
        for (const tarvel::DriveEntry &other : table) {
            if (other.letter == entry.letter)
                fail(QStringLiteral("lecteur %1: donné deux fois").arg(entry.letter));
        }
        table.append(entry);
    }

    // Takes the table by address. The table is declared first and therefore outlives the platform,
    // and it is already complete at this point.
    tarvel::NativePlatform native(server, &table, parser.isSet(offlineOption));
    tarvel::FormRegistry forms(native.platform());
    tarvel::registerProgramForms(forms);
    // When the start is declined, the event loop is not entered and the process still ends with
    // status 0.
    if (!tarvel::startProgram(forms))
        return 0;
    return app.exec();
}
