/*
 * Builds the server's URLs: typed text is percent-encoded, while page, key and file names are
 * joined on as they stand, so urlServeur must end with its slash.
 */
#include "common/server_urls.h"

#include "platform/windows_1252.h"

namespace tarvel {

QString urlComponent(const QString &typed)
{
    // When the conversion gives no bytes, the whole text goes out as UTF-8: é is %E9 in the first
    // case and %C3%A9 in the second.
    const std::optional<QByteArray> serverBytes = toWindows1252(typed);
    return QString::fromLatin1((serverBytes ? *serverBytes : typed.toUtf8()).toPercentEncoding());
}

QString pageUrl(const QString &urlServeur, const QString &page, const QueryKeys &keys)
{
    QString url = urlServeur + page;
    QChar separator = QLatin1Char('?');
    for (const auto &key : keys) {
        url += separator + key.first + QLatin1Char('=') + urlComponent(key.second);
        separator = QLatin1Char('&');
    }
    return url;
}

QString accountFileUrl(const QString &urlServeur, AccountFolder where, const QString &dossierCompte,
                       const QString &fileName)
{
    const QString prefix = where == AccountFolder::UnderData ? QStringLiteral("data/") : QString();
    return urlServeur + prefix + urlComponent(dossierCompte) + QLatin1Char('/') + fileName;
}

QString commonFileUrl(const QString &urlServeur, const QString &fileName)
{
    return urlServeur + QStringLiteral("data/") + fileName;
}

} // namespace tarvel
