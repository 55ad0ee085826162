// The download benchmark. Not a test: it measures.
//
//   tarvel-bench generate DIR
//       writes a realistic account (POI lists of a few hundred kilobytes to a
//       few megabytes, icons of about 2 KB, sounds of about 20 KB) for the
//       sample server's --root.
//   tarvel-bench compare --server URL [--rounds N] [--work DIR]
//       alternates N times: a full TomTom download and a full older-model Garmin
//       download through the program's own driver (fake clock, offscreen
//       windows), each followed by curl fetching the same URLs in the same
//       order in one process; prints the medians and the ratios.
//   tarvel-bench phase --server URL
//       the CPU time the program spends in a real-clock 25-second Garmin
//       preparation phase.
//   tarvel-bench download --server URL --family tomtom|garmin|garmin-old
//                         [--real-clock] [--urls FILE]
//       one download in this process (what compare and phase run as a child).

#include "sample_account.h"

#include "download/telecharge.h"
#include "platform/clock.h"
#include "platform/filesystem_drives.h"
#include "platform/form_registry.h"
#include "platform/http_browser_view.h"
#include "platform/http_transfer.h"
#include "program/program.h"
#include "signin/identif.h"
#include "support/fake_clock.h"
#include "support/recording_doubles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Measures what a full download costs the program and sets it against curl on the same URLs. main
// picks the command: generate writes the account files, download runs one transfer in this
// process, and compare and phase start this same executable again as a download child. Besides its
// exit status and resource usage, the child reports through printed RESULT, FILES and PHASE lines
// and a URL list, so those formats are a contract with the functions that parse them. In each
// round of compare the program must run before curl, because its run writes the list curl reads.
extern char **environ;

namespace {

// The account folder of the benchmark account (the sample "demo" account).
const char kLogin[] = "demo";
// generate builds the account from this value and download types it into the sign-in form, so both
// sides have to share it for the requested files to be the generated ones.
const char kPassword[] = "tarvel";

// Adds user and system time, so kernel work for sockets and files counts too. 1 s 500000 µs of
// user time and 250000 µs of system time give 1000 + 500 + 250 = 1750 ms.
double cpuMs(const rusage &usage)
{
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0
           + usage.ru_stime.tv_usec / 1000.0;
}

// Reads the monotonic clock, so a change of the system date during a run cannot distort a
// duration. Its origin is arbitrary: use the difference of two readings, not one alone.
double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Covers the whole process with all its threads, so work that Qt does off the main thread is part
// of the CPU figures.
rusage selfUsage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

// Finds the first occurrence of the name and returns the argument after it, whatever that is: in
// "--urls --real-clock" the value of --urls is "--real-clock". A name that is absent or stands
// last gives nullopt, which callers turn into a default, a usage message or a skipped step.
std::optional<QString> option(const QStringList &args, const QString &name)
{
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    return args.at(at + 1);
}

// ---------------------------------------------------------------- generate

// Sizes of a realistic account, in bytes, by file.
int realisticSize(const tarvel::sample::AccountFile &file)
{
    using tarvel::sample::FileKind;
    const QString name = file.path.section(QLatin1Char('/'), -1);
    switch (file.kind) {
    case FileKind::Icon:
        return 2100;
    case FileKind::Sound:
        return 20000;
    case FileKind::Picture:
        return 0;   // the welcome screens keep their screen size
    default:
        break;
    }
    // The remaining kinds are sized by name and the first match wins, so a "-tonnes" or "-metres"
    // list gets the per-class size even if its stem is in the table below. With seed 1, 7919 % 400
    // = 319, which gives 150 + 319 = 469 KB: sizes vary between files but repeat from one generate
    // to the next.
    if (name.startsWith(QLatin1String("Cyclops")))
        return 250 * 1024;
    // Per-class lists: 150 to 550 KB.
    if (name.contains(QLatin1String("-tonnes")) || name.contains(QLatin1String("-metres")))
        return (150 + (file.seed * 7919) % 400) * 1024;
    static const std::map<QString, int> categoryKb{
        {QStringLiteral("charge"), 500},   {QStringLiteral("hauteur"), 700},
        {QStringLiteral("Largeur"), 350},  {QStringLiteral("Lavage"), 250},
        {QStringLiteral("Longueur"), 400}, {QStringLiteral("Parking"), 1500},
        {QStringLiteral("Relais"), 900},   {QStringLiteral("SectionLimitee"), 600},
        {QStringLiteral("Station"), 3072},
    };
    // Takes the text between the first dash and the next dash or dot: "Tarvel-hauteur.gpi" gives
    // "hauteur", and "Tarvel-Relais-brantels.gpi" gives "Relais", which is why the table holds
    // that short key.
    const QString stem = name.section(QLatin1Char('-'), 1, 1).section(QLatin1Char('.'), 0, 0);
    const auto found = categoryKb.find(stem);
    if (found != categoryKb.end())
        return found->second * 1024;
    // The map compares case, so a capital spelling can miss the first lookup: "Charge" is retried
    // as "charge" and gets 500 KB. A stem found in neither spelling gets 300 KB. at(0) needs a
    // non-empty stem, so a name that comes this far must have text after its first dash.
    const auto capital = categoryKb.find(stem.at(0).toLower() + stem.mid(1));
    return (capital != categoryKb.end() ? capital->second : 300) * 1024;
}

// Stops at the first file it cannot write and leaves the earlier ones in place. A new run over the
// same folder replaces them, since opening with WriteOnly truncates.
int generate(const QString &dir)
{
    qint64 total = 0;
    qint64 largest = 0;
    QString largestName;
    const auto files = tarvel::sample::accountFiles(QString::fromLatin1(kPassword));
    for (const auto &file : files) {
        const QByteArray bytes = tarvel::sample::makeContent(file, realisticSize(file));
        const QString path = dir + QLatin1Char('/') + file.path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "Écriture impossible : %s\n", qPrintable(path));
            return 1;
        }
        // Sums the bytes really made, not the size asked for: pictures are asked for with 0 and
        // keep a size of their own.
        total += bytes.size();
        if (bytes.size() > largest) {
            largest = bytes.size();
            largestName = file.path;
        }
    }
    std::printf("%lld fichiers, %.1f Mo au total ; le plus gros : %s (%.2f Mo)\n",
                static_cast<long long>(files.size()), total / 1048576.0, qPrintable(largestName),
                largest / 1048576.0);
    // A bare byte count, easy for a script to pick up; it is the unit that compare expects in
    // --largest-bytes.
    std::printf("LARGEST_BYTES=%lld\n", static_cast<long long>(largest));
    return 0;
}

// ---------------------------------------------------------------- download

// The transfer control as the program has it, noting each URL as it goes on
// the wire (for curl) and when the first file is asked for.
class NotingTransfer : public tarvel::Transfer {
public:
    explicit NotingTransfer(tarvel::Transfer &inner) : m_inner(inner) {}
    QByteArray fetch(const QString &url, const GiveUp &giveUp) override
    {
        // Taken once, before the first request does any network work. download subtracts its own
        // starting values from these for the PHASE line and measures span_ms from this moment.
        if (!m_first) {
            m_first = true;
            m_firstAtMs = nowMs();
            m_firstUsage = selfUsage();
        }
        // Noted before the fetch, so a failed request is listed too and the length of the list is
        // the number of attempts. Encoding turns spaces and accents into percent escapes, so each
        // entry is plain ASCII on one line.
        urls << QUrl(url, QUrl::TolerantMode).toEncoded();
        const double start = nowMs();
        QByteArray body = m_inner.fetch(url, giveUp);
        fetchMs += nowMs() - start;
        bytes += body.size();
        // The empty body is still handed on to the program unchanged; a single one makes
        // programRun reject the run.
        if (body.isEmpty())
            ++empty;
        return body;
    }
    QList<QByteArray> urls;
    double fetchMs = 0;   // time spent inside the fetches
    qint64 bytes = 0;
    int empty = 0;
    bool firstSeen() const { return m_first; }
    double firstAtMs() const { return m_firstAtMs; }
    const rusage &firstUsage() const { return m_firstUsage; }

private:
    tarvel::Transfer &m_inner;
    bool m_first = false;
    double m_firstAtMs = 0;
    rusage m_firstUsage{};
};

// The unit's file services, timed: where a download's time goes besides the
// network.
class TimedDrives : public tarvel::Drives {
public:
    explicit TimedDrives(tarvel::Drives &inner) : m_inner(inner) {}
    double ms = 0;
    std::map<std::string, std::pair<int, double>> byService;   // calls, ms

    // The overrides below all pass through here. The time goes both into the overall sum and into
    // the entry of the named service, which operator[] creates with zeros on first use.
    template <class F>
    auto timed(const char *service, F call) -> decltype(call())
    {
        const double start = nowMs();
        auto result = call();
        const double spent = nowMs() - start;
        ms += spent;
        auto &entry = byService[service];
        ++entry.first;
        entry.second += spent;
        return result;
    }
    // Services come out in the map's alphabetical order. Three copies that took 12.5 ms in all
    // print as " copyFile=3/12.5ms"; the leading space lets the text follow the word FILES
    // directly.
    std::string breakdown() const
    {
        std::string text;
        for (const auto &[service, entry] : byService) {
            char part[96];
            std::snprintf(part, sizeof part, " %s=%d/%.1fms", service.c_str(), entry.first, entry.second);
            text += part;
        }
        return text;
    }

    int driveType(const QString &root) override { return timed("driveType", [&] { return m_inner.driveType(root); }); }
    QString findName(const QString &path, bool includeFolders) override
    {
        return timed("findName", [&] { return m_inner.findName(path, includeFolders); });
    }
    tarvel::Probe folderExists(const QString &path) override
    {
        return timed("folderExists", [&] { return m_inner.folderExists(path); });
    }
    bool createFolder(const QString &path) override { return timed("createFolder", [&] { return m_inner.createFolder(path); }); }
    bool copyFile(const QString &from, const QString &to) override
    {
        return timed("copyFile", [&] { return m_inner.copyFile(from, to); });
    }
    bool deleteFile(const QString &path) override { return timed("deleteFile", [&] { return m_inner.deleteFile(path); }); }
    int deleteMatching(const QString &folder, const QString &pattern, const QStringList &keep) override
    {
        return timed("deleteMatching", [&] { return m_inner.deleteMatching(folder, pattern, keep); });
    }
    bool writeFile(const QString &path, const QByteArray &bytes) override
    {
        return timed("writeFile", [&] { return m_inner.writeFile(path, bytes); });
    }
    qint64 fileSize(const QString &path) override
    {
        return timed("fileSize", [&] { return m_inner.fileSize(path); });
    }
    void openForFlush(const QString &root) override
    {
        // timed stores the result of the call before reading the clock again, which a void call
        // does not allow, so this lambda returns a value that nobody uses.
        timed("openForFlush", [&] {
            m_inner.openForFlush(root);
            return true;
        });
    }
    bool flush(const QString &root) override { return timed("flush", [&] { return m_inner.flush(root); }); }

private:
    tarvel::Drives &m_inner;
};

// Counts at any depth and includes hidden files but not folders, so the folders made on the unit
// do not change the figure.
int countFiles(const QString &root)
{
    int count = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

int download(int argc, char *argv[], const QStringList &args)
{
    // Has to come before QApplication is built, because Qt chooses its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices (no raise, no runtime folder) are noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    // Otherwise Qt would ask the application to quit when the last visible window closes, in the
    // middle of the measured run.
    app.setQuitOnLastWindowClosed(false);

    const auto server = option(args, QStringLiteral("--server"));
    const QString family = option(args, QStringLiteral("--family")).value_or(QStringLiteral("tomtom"));
    const bool realClock = args.contains(QStringLiteral("--real-clock"));
    if (!server || (family != QLatin1String("tomtom") && family != QLatin1String("garmin")
                    && family != QLatin1String("garmin-old"))) {
        std::fprintf(stderr, "download : --server URL --family tomtom|garmin|garmin-old\n");
        return 2;
    }

    // The unit: one removable drive E: over a temporary folder.
    QTemporaryDir unitDir;
    const QString unit = unitDir.path();
    // Each branch plants exactly one file, the marker by which the family is recognised; the
    // folders beside it are not counted. The subtraction of markers further down relies on this,
    // so a second planted file would have to be counted there.
    if (family == QLatin1String("tomtom")) {
        QFile(unit + QStringLiteral("/tomtom.ico")).open(QIODevice::WriteOnly);
        QDir(unit).mkpath(QStringLiteral("Western_and_Central_Europe"));
    } else {
        QDir(unit).mkpath(QStringLiteral("Garmin"));
        QFile marker(unit + QStringLiteral("/Garmin/GarminDevice.xml"));
        marker.open(QIODevice::WriteOnly);
        marker.write("<Device/>");
    }
    tarvel::DriveEntry drive;
    drive.letter = QLatin1Char('E');
    drive.typeCode = tarvel::kDriveRemovable;
    drive.mountPoint = unit;
    tarvel::FileSystemDrives unitDrives({drive});
    TimedDrives drives(unitDrives);

    QNetworkAccessManager network;
    // The HTTP transfer has a clock of its own, apart from the platform clock chosen below, so
    // --real-clock changes what the program reads and not how the transfer keeps time.
    tarvel::MonotonicClock transferClock;
    tarvel::HttpTransfer http(network, transferClock);
    NotingTransfer transfer(http);
    tarvel::HttpBrowserViewFactory browsers(network);
    tarvel::test::FakeClock fakeClock;
    tarvel::SystemClock systemClock;
    tarvel::test::RecordingMessageBoxes messages;
    tarvel::test::RecordingShell shell;
    tarvel::test::FakeDesktop desktop;

    // The program is given the wrappers, not the objects inside them, so its fetches and file
    // calls through the platform are measured. The platform holds addresses of the locals above;
    // forms is declared after them and is therefore destroyed before they are.
    tarvel::Platform platform;
    platform.urlServeur = *server;
    platform.clock = realClock ? static_cast<tarvel::Clock *>(&systemClock) : &fakeClock;
    platform.drives = &drives;
    platform.transfer = &transfer;
    platform.browsers = &browsers;
    platform.messages = &messages;
    platform.shell = &shell;
    platform.desktop = &desktop;

    tarvel::FormRegistry forms(platform);
    tarvel::registerProgramForms(forms);
    forms.setProgramEndHandler([] {});

    // The signed-in state the download reads: login, password, older model.
    auto &identif = forms.form<tarvel::Identif>();
    identif.Text3->setText(QString::fromLatin1(kLogin));
    identif.Text4->setText(QString::fromLatin1(kPassword));
    if (family == QLatin1String("garmin-old"))
        identif.Text11->setText(QStringLiteral("old"));
    // Let the start-up pages (folder list, keyless sign-in page) come back first.
    const bool startPages = QTest::qWaitFor(
        [&] { return forms.isLoaded(tarvel::FormId::gab) && forms.isLoaded(tarvel::FormId::Droits); }, 10000);
    // qWaitFor runs the event loop and returns as soon as both forms are loaded, or after 10 s. A
    // timeout does not end the run; the notice goes to stderr, away from the lines the parent
    // parses.
    if (!startPages)
        std::fprintf(stderr, "Pages de démarrage non reçues : le téléchargement part sans elles\n");

    // The two pairs of readings sit right around show(), which keeps application start-up and the
    // start pages out of the figures. CPU counters are cumulative, hence the later subtraction;
    // ru_maxrss is a peak and is reported as it stands.
    const rusage before = selfUsage();
    const double startMs = nowMs();
    forms.show(tarvel::FormId::Telecharge);
    const double endMs = nowMs();
    const rusage after = selfUsage();

    auto *telecharge = forms.loadedForm<tarvel::Telecharge>();
    // Gives -1 when the form is no longer loaded; programRun treats anything other than 0 as an
    // incomplete download.
    const int missing = telecharge ? telecharge->missingFiles() : -1;
    const int markers = 1;
    const int written = countFiles(unit) - markers;

    if (const auto urlsFile = option(args, QStringLiteral("--urls"))) {
        QFile out(*urlsFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            for (const QByteArray &url : transfer.urls)
                out.write(url + '\n');
        }
    }

    // field looks for " name=", so the names here must keep their spelling and leading space, and
    // the whole record must stay on one line. span_ms is 0 when nothing was fetched.
    std::printf("RESULT wall_ms=%.1f cpu_ms=%.1f peak_kb=%ld fetch_ms=%.1f files_ms=%.1f span_ms=%.1f "
                "fetched=%lld bytes=%lld empty=%d written=%d missing=%d\n",
                endMs - startMs, cpuMs(after) - cpuMs(before), after.ru_maxrss, transfer.fetchMs, drives.ms,
                transfer.firstSeen() ? endMs - transfer.firstAtMs() : 0.0,
                static_cast<long long>(transfer.urls.size()), static_cast<long long>(transfer.bytes),
                transfer.empty, written, missing);
    std::printf("FILES%s\n", drives.breakdown().c_str());
    // With the fake clock the time before the first request is no real wait, so this line is
    // printed for --real-clock only. It runs from just before show() to the first fetch; phase
    // takes its absence as a failure.
    if (realClock && transfer.firstSeen()) {
        std::printf("PHASE wall_ms=%.1f cpu_ms=%.1f\n", transfer.firstAtMs() - startMs,
                    cpuMs(transfer.firstUsage()) - cpuMs(before));
    }
    // Sent out before the form is unloaded, so the result is already with the parent whatever the
    // unloading does.
    std::fflush(stdout);
    forms.unload(tarvel::FormId::Telecharge);
    return 0;
}

// ---------------------------------------------------------------- compare

struct Measure {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    double fetchMs = 0;   // program: inside the fetches
    double filesMs = 0;   // program: inside the unit's file services
    double spanMs = 0;    // program: from its first request to the end of the run
    std::string files;    // program: the file services, call by call kind
};

// status stays -1 when the child could not be started or was ended by a signal; callers accept
// nothing but 0.
struct ChildRun {
    int status = -1;
    double wallMs = 0;
    rusage usage{};
    std::string output;
};

// Runs a command with its standard output caught; the rusage is the child's own.
ChildRun runChild(const std::vector<std::string> &command)
{
    ChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes into the pipe. The error stream stays shared with the parent, so a
    // child's messages appear at once and never mix with the parsed text.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char *> argv;
    for (const std::string &part : command)
        argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double start = nowMs();
    // A bare name such as curl is searched for in PATH, while a name with a slash, like the one
    // selfPath normally returns, is used as a path.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end: read reports the end only when no process holds
    // one, so the loop below would otherwise never finish.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "Lancement impossible : %s\n", argv[0]);
        return run;
    }
    char buffer[4096];
    ssize_t got;
    // Read to the end before waiting. A child that prints more than the pipe can hold blocks until
    // someone reads, and wait4 would then never return.
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    // Reports this one child; getrusage with RUSAGE_CHILDREN would mix in the earlier runs.
    wait4(pid, &status, 0, &run.usage);
    run.wallMs = nowMs() - start;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The space in front makes the key match a whole field name. An absent field gives -1, which no
// real measure has.
double field(const std::string &line, const char *name)
{
    const std::string key = std::string(" ") + name + "=";
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + key.size());
}

// Returns the text from the first occurrence of the prefix up to the newline, without it, or an
// empty string when the prefix is absent. Output that ends without a newline works too, because
// substr cuts the count at the end.
std::string lineStarting(const std::string &output, const char *prefix)
{
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return std::string();
    return output.substr(at, output.find('\n', at) - at);
}

// Works on its own copy, so the caller's order is kept. {3, 1, 2} gives 2; {4, 1, 3, 2} sorts to
// 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. No values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One program download as a child; false when it did not deliver every file.
bool programRun(const std::string &self, const QString &server, const char *family, const QString &urls,
                Measure &measure)
{
    const ChildRun run = runChild({self, "download", "--server", server.toStdString(), "--family", family,
                                   "--urls", urls.toStdString()});
    const std::string line = lineStarting(run.output, "RESULT");
    if (run.status != 0 || line.empty()) {
        std::fprintf(stderr, "Téléchargement %s : échec (statut %d)\n", family, run.status);
        return false;
    }
    // Time and CPU come from the child's own line and leave out its start-up. The memory peak
    // comes from wait4, as it does for curl, and covers the whole process.
    measure.wallMs = field(line, "wall_ms");
    measure.cpuMs = field(line, "cpu_ms");
    measure.peakMb = run.usage.ru_maxrss / 1024.0;
    measure.fetchMs = field(line, "fetch_ms");
    measure.filesMs = field(line, "files_ms");
    measure.spanMs = field(line, "span_ms");
    measure.files = lineStarting(run.output, "FILES").substr(std::strlen("FILES"));
    const int missing = int(field(line, "missing"));
    const int empty = int(field(line, "empty"));
    const int fetched = int(field(line, "fetched"));
    const int written = int(field(line, "written"));
    // Every fetched file must have landed on the unit as a separate file, or the timing would
    // describe less work than curl is given. A -1 for an absent missing or empty field fails here
    // as well.
    if (missing != 0 || empty != 0 || written != fetched) {
        std::fprintf(stderr, "Téléchargement %s incomplet : %s\n", family, line.c_str());
        return false;
    }
    return true;
}

// curl fetching the program's URLs in the same order, in one process.
bool curlRun(const QString &urls, const QString &outDir, Measure &measure)
{
    QFile list(urls);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    // Files left by the previous round would spoil the count at the end, so the folder starts
    // empty.
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    // The name is added to the folder's own, as in "curl-tomtom.curlrc", so the file lies beside
    // the folder and is not counted with the downloads.
    const QString config = outDir + QStringLiteral(".curlrc");
    QFile out(config);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    int index = 0;
    while (!list.atEnd()) {
        const QByteArray url = list.readLine().trimmed();
        if (url.isEmpty())
            continue;
        out.write("url = \"" + url + "\"\n");
        // Outputs are numbered instead of named after the URL, so two URLs with the same file name
        // cannot overwrite each other and index ends as the number expected.
        out.write("output = \"" + (outDir + QStringLiteral("/%1").arg(index++)).toUtf8() + "\"\n");
    }
    out.close();
    // One process for the whole list lets curl reuse its connection. The "*" switches off proxies
    // for all hosts, so proxy settings in the environment do not affect the timing.
    const ChildRun run = runChild({"curl", "--silent", "--show-error", "--fail", "--noproxy", "*", "--config",
                                   config.toStdString()});
    if (run.status != 0) {
        std::fprintf(stderr, "curl : échec (statut %d)\n", run.status);
        return false;
    }
    measure.wallMs = run.wallMs;
    measure.cpuMs = cpuMs(run.usage);
    measure.peakMb = run.usage.ru_maxrss / 1024.0;
    return countFiles(outDir) == index;
}

void printRow(const char *label, const std::vector<Measure> &runs)
{
    std::vector<double> wall, cpu, peak;
    for (const Measure &m : runs) {
        wall.push_back(m.wallMs);
        cpu.push_back(m.cpuMs);
        peak.push_back(m.peakMb);
    }
    std::printf("  %-26s %12.0f %12.0f %14.1f\n", label, median(wall), median(cpu), median(peak));
}

// The pointer to member selects the figure, so &Measure::wallMs and &Measure::peakMb go through
// the same code.
double medianOf(const std::vector<Measure> &runs, double Measure::*member)
{
    std::vector<double> values;
    for (const Measure &m : runs)
        values.push_back(m.*member);
    return median(values);
}

int compare(const QStringList &args, const std::string &self)
{
    const auto server = option(args, QStringLiteral("--server"));
    if (!server) {
        std::fprintf(stderr, "compare : --server URL\n");
        return 2;
    }
    const int rounds = option(args, QStringLiteral("--rounds")).value_or(QStringLiteral("5")).toInt();
    // Removed with its contents when compare returns; a folder given with --work stays, along with
    // the URL lists and curl's files.
    QTemporaryDir scratch;
    const QString work = option(args, QStringLiteral("--work")).value_or(scratch.path());
    QDir().mkpath(work);
    // Left at 0 when the option is absent, which skips the memory objective below.
    const double largestMb = option(args, QStringLiteral("--largest-bytes")).value_or(QStringLiteral("0")).toDouble()
                             / 1048576.0;

    struct Family {
        const char *name;
        const char *label;
        std::vector<Measure> program, curl;
    };
    Family families[] = {{"tomtom", "TomTom", {}, {}}, {"garmin-old", "Garmin ancien modèle", {}, {}}};
    for (int round = 1; round <= rounds; ++round) {
        // Program and curl take turns within each round, so a slow spell of the machine or server
        // tends to weigh on both. The first failed run ends the comparison without printing
        // medians.
        for (Family &family : families) {
            const QString urls = work + QStringLiteral("/urls-%1.txt").arg(QLatin1String(family.name));
            Measure program, curl;
            if (!programRun(self, *server, family.name, urls, program))
                return 1;
            if (!curlRun(urls, work + QStringLiteral("/curl-%1").arg(QLatin1String(family.name)), curl))
                return 1;
            family.program.push_back(program);
            family.curl.push_back(curl);
            std::fprintf(stderr, "tour %d/%d %-10s programme %7.0f ms  curl %7.0f ms\n", round, rounds,
                         family.name, program.wallMs, curl.wallMs);
        }
    }

    std::printf("Médianes sur %d tours (temps réel du téléchargement, CPU, mémoire maximale du processus)\n",
                rounds);
    std::printf("  %-26s %12s %12s %14s\n", "", "réel (ms)", "CPU (ms)", "mémoire (Mo)");
    bool allMet = true;
    for (const Family &family : families) {
        std::printf("%s\n", family.label);
        printRow("programme", family.program);
        printRow("curl", family.curl);
        // A ratio of two medians, not the median of the rounds' ratios, so one slow round on
        // either side has little effect.
        const double wallRatio = medianOf(family.program, &Measure::wallMs) / medianOf(family.curl, &Measure::wallMs);
        const double cpuRatio = medianOf(family.program, &Measure::cpuMs) / medianOf(family.curl, &Measure::cpuMs);
        const double peakRatio = medianOf(family.program, &Measure::peakMb) / medianOf(family.curl, &Measure::peakMb);
        std::printf("  %-26s %12.2f %12.2f %14.2f\n", "rapport programme / curl", wallRatio, cpuRatio, peakRatio);
        const double fetchMs = medianOf(family.program, &Measure::fetchMs);
        const double filesMs = medianOf(family.program, &Measure::filesMs);
        // The times are medians over the rounds, but the call-by-call breakdown is that of the
        // last round.
        std::printf("  dont réseau %.0f ms (%.2f x curl), fichiers de l'appareil %.0f ms :%s\n", fetchMs,
                    fetchMs / medianOf(family.curl, &Measure::wallMs), filesMs, family.program.back().files.c_str());
        // The run counts the window and the timed phase too; the download itself
        // goes from the first request to the end of the run.
        const double spanMs = medianOf(family.program, &Measure::spanMs);
        std::printf("  téléchargement seul (1re requête -> fin) %.0f ms (%.2f x curl)\n", spanMs,
                    spanMs / medianOf(family.curl, &Measure::wallMs));
        // If curl's median is 1000 ms, the program's may be up to 1100 ms.
        const bool wallMet = wallRatio <= 1.10;
        std::printf("  objectif temps réel <= 1,10 x curl : %s\n", wallMet ? "atteint" : "MANQUÉ");
        allMet = allMet && wallMet;
        if (largestMb > 0) {
            // For a largest file of 3 MB the limit is 2 x 3 + 50 = 56 MB, compared with the median
            // peak of the program's process.
            const double limit = 2 * largestMb + 50;
            const double peak = medianOf(family.program, &Measure::peakMb);
            const bool memMet = peak <= limit;
            std::printf("  objectif mémoire <= 2 x %.1f Mo + 50 Mo = %.1f Mo : %s (%.1f Mo)\n", largestMb, limit,
                        memMet ? "atteint" : "MANQUÉ", peak);
            allMet = allMet && memMet;
        }
    }
    std::printf("%s\n", allMet ? "Objectifs atteints." : "Un objectif au moins est manqué.");
    // A missed objective shows in the printed text, not in the exit status: 1 means that a run
    // failed, 2 a wrong command line.
    return 0;
}

int phase(const QStringList &args, const std::string &self)
{
    const auto server = option(args, QStringLiteral("--server"));
    if (!server) {
        std::fprintf(stderr, "phase : --server URL\n");
        return 2;
    }
    const ChildRun run = runChild({self, "download", "--server", server->toStdString(), "--family", "garmin",
                                   "--real-clock"});
    const std::string line = lineStarting(run.output, "PHASE");
    if (run.status != 0 || line.empty()) {
        std::fprintf(stderr, "Phase de préparation : échec (statut %d)\n", run.status);
        return 1;
    }
    const double wall = field(line, "wall_ms");
    const double cpu = field(line, "cpu_ms");
    // 250 ms of CPU in 25 s give 100 x 250 / 25000 = 1.0 %, which misses the objective, since the
    // test below is strict.
    const double share = 100.0 * cpu / wall;
    std::printf("Phase de préparation Garmin en temps réel : %.1f s, CPU %.1f ms, soit %.3f %% du temps réel\n",
                wall / 1000, cpu, share);
    std::printf("  objectif CPU < 1 %% : %s\n", share < 1.0 ? "atteint" : "MANQUÉ");
    return 0;
}

std::string selfPath(const char *argv0)
{
    // readlink adds no terminating zero, so the string is built from the returned length. If the
    // link cannot be read, argv[0] is used instead.
    char buffer[4096];
    const ssize_t got = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (got > 0)
        return std::string(buffer, size_t(got));
    return argv0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    // Handled before the QCoreApplication below, because download builds a QApplication and Qt
    // allows one application object at a time.
    if (command == QLatin1String("download"))
        return download(argc, argv, args);

    QCoreApplication app(argc, argv);
    const std::string self = selfPath(argv[0]);
    if (command == QLatin1String("generate") && args.size() >= 2)
        return generate(args.at(1));
    if (command == QLatin1String("compare"))
        return compare(args, self);
    if (command == QLatin1String("phase"))
        return phase(args, self);
    std::fprintf(stderr, "Usage : tarvel-bench generate DOSSIER | compare --server URL [--rounds N] "
                         "[--work DOSSIER] [--largest-bytes N] | phase --server URL | download ...\n");
    return 2;
}
