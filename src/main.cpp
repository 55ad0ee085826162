/*
 * Builds the application, the platform and the form registry, then enters the event loop only if
 * the program's start succeeds.
 */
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
    tarvel::prepareApplication(app);

    // Locals die in reverse order, so the forms go before the platform they were built on.
    tarvel::NativePlatform native(QStringLiteral(TARVEL_URL_SERVEUR));
    tarvel::FormRegistry forms(native.platform());
    tarvel::registerProgramForms(forms);
    if (!tarvel::startProgram(forms))
        return 0;
    return app.exec();
}
