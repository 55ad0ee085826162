#pragma once

#include <QString>
#include <QStringList>

#include "platform/form_id.h"

namespace tarvel {

class FormRegistry;

// The state the windows share, kept in their controls. Every read goes through
// the registry, so reading a box of a window that is not loaded loads it.
namespace shared_state {

QString login(FormRegistry &forms);            // Identif.Text3
QString password(FormRegistry &forms);         // Identif.Text4, also dossier_compte
bool ancienModele(FormRegistry &forms);        // Identif.Text11 holds exactly "old"
QString racineGps(FormRegistry &forms);        // Telecharge.Text1
// gab.Text4 to gab.Text13, the map-folder names the server sent.
QStringList serverMapFolders(FormRegistry &forms);

// What a download run takes from the sign-in window.
struct RunAccount {
    QString login;
    QString password;            // also dossier_compte
    bool ancienModele = false;
};
RunAccount runAccount(FormRegistry &forms);

// A text box of a window by designer name (loads the window when needed).
QString boxText(FormRegistry &forms, FormId window, const QString &box);

} // namespace shared_state
} // namespace tarvel
