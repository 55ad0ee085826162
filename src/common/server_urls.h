#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tarvel {

// A value typed by the user, made safe for a URL: letters, digits and "-._~"
// travel unchanged, everything else percent-encoded. The bytes encoded are the
// value's Windows-1252 bytes, the data server's own code page ("é" %E9, "€"
// %80); only a value holding a character outside that code page is encoded
// from UTF-8.
QString urlComponent(const QString &typed);

// url_serveur + page + "?key=value&key=value", keys in the order given, each
// value percent-encoded. No "?" when there are no keys.
using QueryKeys = QList<QPair<QString, QString>>;
QString pageUrl(const QString &urlServeur, const QString &page, const QueryKeys &keys = {});

// A file of the user's folder on the data server:
// url_serveur + ["data/"] + dossier_compte (encoded) + "/" + file name.
enum class AccountFolder { UnderData, AtRoot };
QString accountFileUrl(const QString &urlServeur, AccountFolder where, const QString &dossierCompte,
                       const QString &fileName);

// A file of the common folder: url_serveur + "data/" + file name.
QString commonFileUrl(const QString &urlServeur, const QString &fileName);

} // namespace tarvel
