#pragma once

// The command line of the tools, with its help and its errors in French
// (Qt's own help and error texts are English).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace tarvel::tools {

// Parses the application's arguments; prints the help and exits on -h/--help,
// prints a French error and exits with status 2 on an unknown option or a
// missing value.
inline void parseCommandLine(QCommandLineParser &parser, const QString &description,
                             std::initializer_list<QCommandLineOption> options)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    parser.addOption(help);
    for (const QCommandLineOption &option : options)
        parser.addOption(option);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString what = unknown.isEmpty() ? QStringLiteral("option sans sa valeur")
                                               : QStringLiteral("option inconnue : ") + unknown.join(QLatin1String(", "));
        std::fprintf(stderr, "%s : %s (voir --help)\n", qPrintable(program), qPrintable(what));
        std::exit(2);
    }
    if (parser.isSet(help)) {
        std::printf("Utilisation : %s [options]\n%s\n\nOptions :\n", qPrintable(program), qPrintable(description));
        for (const QCommandLineOption &option : options) {
            QString names = QStringLiteral("--") + option.names().join(QLatin1String(", --"));
            if (!option.valueName().isEmpty())
                names += QLatin1Char(' ') + option.valueName();
            std::printf("  %s\n      %s\n", qPrintable(names), qPrintable(option.description()));
        }
        std::printf("  -h, --help\n      Affiche cette aide.\n");
        std::exit(0);
    }
}

} // namespace tarvel::tools
