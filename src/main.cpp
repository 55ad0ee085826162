#include "platform/form_registry.h"
#include "platform/native_platform.h"
#include "program/program.h"

#include <QApplication>

#ifndef TARVEL_URL_SERVEUR
#error "TARVEL_URL_SERVEUR must name the data server's base URL"
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program ends when its last window is unloaded, not when the last
    // visible one closes: windows may be loaded hidden.
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(QStringLiteral("Gps-Tarvel"));

    tarvel::NativePlatform native(QStringLiteral(TARVEL_URL_SERVEUR));
    tarvel::FormRegistry forms(native.platform());
    tarvel::registerProgramForms(forms);
    if (!tarvel::startProgram(forms))
        return 0;
    return app.exec();
}
