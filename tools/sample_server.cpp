// The sample data server: the sign-in pages, the TomTom map-folder list and
// every file of the sample accounts, on 127.0.0.1 only. For the simulator, the
// desktop test and the benchmark.

#include "command_line.h"
#include "sample_account.h"

#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// One ready answer, the full body in memory with its content type. SampleServer keeps these in a
// table keyed by request path, so serving a file is a lookup and never touches the disk.
struct Served {
    std::string body;
    std::string contentType;
};

std::string contentTypeOf(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".bmp")))
        return "image/bmp";
    if (lower.endsWith(QLatin1String(".jpg")))
        return "image/jpeg";
    if (lower.endsWith(QLatin1String(".ogg")))
        return "audio/ogg";
    if (lower.endsWith(QLatin1String(".csv")))
        return "text/csv";
    return "application/octet-stream";
}

const std::string kPageType = "text/plain; charset=utf-8";

// A request path as the log keeps it: the account folder (the password) never
// appears, whatever the request named.
QString loggedPath(const QString &path)
{
    // split returns at least one segment even for an empty path, so first() is valid.
    // "data/abc/x.ogg" has three segments and keeps only "data" and "x.ogg"; "abc/x.jpg" keeps
    // only "x.jpg"; a bare page name such as "listing.asp" is logged as it is.
    const QStringList segments = path.split(QLatin1Char('/'));
    const bool underData = segments.first() == QLatin1String("data");
    if (underData && segments.size() >= 3)
        return QStringLiteral("data/<compte>/") + segments.last();
    if (!underData && segments.size() >= 2)
        return QStringLiteral("<compte>/") + segments.last();
    return path;
}

// The length is passed explicitly, so a zero byte inside the text does not cut it short.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The path table is filled by the constructor and addRoot, and only read once requests arrive. It
// has no lock, so anything that changes it must run before the server starts listening; only the
// log is guarded by a mutex.
class SampleServer {
public:
    SampleServer(const QString &logPath)
    {
        if (!logPath.isEmpty()) {
            // Append mode keeps the lines of earlier runs. If the file cannot be opened, m_log
            // stays null, the server still runs, and record does nothing.
            m_log = std::fopen(QFile::encodeName(logPath).constData(), "a");
            if (!m_log)
                std::fprintf(stderr, "Impossible d'ouvrir le journal %s\n", qPrintable(logPath));
        }
        // All sample contents are generated here, once, so start-up bears the cost and repeated
        // requests for a path get identical bytes.
        for (const QString &folder : tarvel::sample::accountFolders()) {
            for (const tarvel::sample::AccountFile &file : tarvel::sample::accountFiles(folder)) {
                const QByteArray bytes = tarvel::sample::makeContent(file);
                m_files.insert(file.path, {bytes.toStdString(), contentTypeOf(file.path)});
            }
        }
        // Pages whose answer does not depend on their keys.
        const std::string html = "text/html; charset=utf-8";
        const std::pair<const char *, Served> pages[] = {
            // One leading character that is never read, then "@"-terminated names.
            {"listing-dossiers-tomtom.asp", {"xEurope_Map@Europe_Truck_Map@", kPageType}},
            {"materiel2.asp", {"ok", kPageType}},
            {"materiel.asp", {"ok", kPageType}},
            {"listing2.asp", {"ok", kPageType}},
            {"installb.asp",
             {page("Nouvelle version",
                   "Une nouvelle version du logiciel de téléchargement est disponible (serveur d'exemple)."),
              html}},
            {"echu.asp",
             {page("Renouvellement de l'abonnement",
                   "Votre abonnement est échu. Cette page d'exemple tient lieu de la page de renouvellement."),
              html}},
        };
        for (const auto &[path, served] : pages)
            m_files.insert(QString::fromLatin1(path), served);
    }
    ~SampleServer()
    {
        if (m_log)
            std::fclose(m_log);
    }

    // Files under root replace or add to the built-in ones, by relative path.
    int addRoot(const QString &root)
    {
        // Keys are paths relative to root, the same form as the built-in ones: root/data/abc/x.ogg
        // is served as data/abc/x.ogg. Insertion overwrites an existing key. A file that cannot be
        // opened is skipped and not counted.
        const QDir base(root);
        int count = 0;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString real = it.next();
            QFile file(real);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString relative = base.relativeFilePath(real);
            m_files.insert(relative, {file.readAll().toStdString(), contentTypeOf(relative)});
            ++count;
        }
        return count;
    }

    // Runs on httplib's worker threads, possibly several at once. The order matters: the path
    // loses its leading slash to match the table's keys, fill settles the status, and only then is
    // the request logged.
    void answer(const httplib::Request &request, httplib::Response &response)
    {
        QString path = fromUtf8(request.path);
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        // Set before fill, which changes it only on a miss; record would otherwise read a status
        // not yet decided.
        response.status = 200;
        fill(path, request, response);
        record(response.status, path);
    }

private:
    void fill(const QString &path, const httplib::Request &request, httplib::Response &response)
    {
        // Tested before the table because its answer depends on the parameters. A listing.asp
        // added through addRoot is therefore never served.
        if (path == QLatin1String("listing.asp")) {
            // Either parameter is enough, even with an empty value. get_param_value gives an empty
            // string for an absent one, so the values alone could not tell a keyless request from
            // one with empty keys.
            const bool hasKeys = request.has_param("login") || request.has_param("password");
            const QByteArray text = tarvel::sample::signInAnswer(
                hasKeys, fromUtf8(request.get_param_value("login")),
                fromUtf8(request.get_param_value("password")));
            response.set_content(text.toStdString(), kPageType);
            return;
        }
        // The match is exact, letter case included. constFind neither inserts a missing key nor
        // detaches the hash, which matters because request threads share it.
        const auto found = m_files.constFind(path);
        if (found == m_files.constEnd()) {
            response.status = 404;
            response.set_content("Fichier introuvable", kPageType);
            return;
        }
        response.set_content(found->body, found->contentType);
    }

    // Both texts go into the markup unescaped, so callers must pass text that is already valid
    // HTML.
    static std::string page(const char *title, const char *text)
    {
        return std::string("<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>")
               + title + "</title></head><body><h1>" + title + "</h1><p>" + text + "</p></body></html>";
    }

    void record(int status, const QString &path)
    {
        if (!m_log)
            return;
        // The line is built before the lock is taken, so threads wait only for the write itself.
        // The flush lets a reader follow the log while the server runs.
        const QByteArray line = QByteArray::number(status) + ' ' + loggedPath(path).toUtf8() + '\n';
        std::lock_guard<std::mutex> lock(m_logMutex);
        std::fwrite(line.constData(), 1, size_t(line.size()), m_log);
        std::fflush(m_log);
    }

    QHash<QString, Served> m_files;
    std::FILE *m_log = nullptr;
    std::mutex m_logMutex;
};

} // namespace

int main(int argc, char *argv[])
{
    // SIGINT and SIGTERM stop the server from a thread of their own.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is created: new threads inherit this mask, and sigwait needs the
    // signals blocked everywhere. A thread left unblocked could take SIGTERM and end the process
    // by default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample-server"));

    QCommandLineParser parser;
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port d'écoute (0 : un port libre, affiché "
                                                       "sous la forme PORT=N). Par défaut 8080."),
                                        QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption rootOption(QStringLiteral("root"),
                                        QStringLiteral("Dossier dont les fichiers remplacent ou "
                                                       "complètent ceux des comptes d'exemple."),
                                        QStringLiteral("DOSSIER"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Journal des requêtes (statut et chemin, sans "
                                                      "paramètres ni dossier de compte)."),
                                       QStringLiteral("FICHIER"));
    tarvel::tools::parseCommandLine(parser,
                                    QStringLiteral("Serveur de données d'exemple (127.0.0.1 seulement) : pages "
                                                   "d'identification, liste des dossiers TomTom et fichiers POI "
                                                   "des comptes d'exemple."),
                                    {portOption, rootOption, logOption});

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    // toInt also returns 0 on failure, and 0 is a valid request for a free port, so the flag must
    // be checked too.
    if (!portOk || port < 0 || port > 65535) {
        std::fprintf(stderr, "Port invalide : %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    SampleServer sample(parser.value(logOption));
    // Added after construction, so these files win over the built-in ones. The folder is checked
    // first because iterating a missing one would just report 0 files.
    if (parser.isSet(rootOption)) {
        const QString root = parser.value(rootOption);
        if (!QDir(root).exists()) {
            std::fprintf(stderr, "Dossier introuvable : %s\n", qPrintable(root));
            return 2;
        }
        std::fprintf(stderr, "%d fichier(s) ajoutés depuis %s\n", sample.addRoot(root), qPrintable(root));
    }

    httplib::Server server;
    const auto handler = [&sample](const httplib::Request &request, httplib::Response &response) {
        sample.answer(request, response);
    };
    server.Get(".*", handler);
    // Headers and body go out in separate writes: without this, a small answer
    // waits for the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // httplib closes a connection after a set number of requests; the high limit lets one client
    // fetch long series over a single connection.
    server.set_keep_alive_max_count(100000);
    server.set_keep_alive_timeout(30);

    int bound = port;
    // Both branches leave the real port in bound, or a value that is not positive on failure.
    // Binding is separate from listening so that the port can be announced in between.
    if (port == 0) {
        bound = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        bound = -1;
    }
    if (bound <= 0) {
        std::fprintf(stderr, "Impossible d'écouter sur 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("PORT=%d\n", bound);
    // Into a pipe stdout is block-buffered, so without the flush a parent process waiting for the
    // PORT line would not see it.
    std::fflush(stdout);
    std::fprintf(stderr, "Serveur d'exemple sur http://127.0.0.1:%d/\n", bound);

    std::thread stopper([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    // Destroying a joinable thread ends the program, and joining could wait forever for a signal
    // if listening ended for another reason.
    stopper.detach();

    // Blocks here, serving requests, until the server is stopped.
    server.listen_after_bind();
    return 0;
}
