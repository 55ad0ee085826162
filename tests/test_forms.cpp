// The forms runtime: single instances, load on first access, unload, the end
// of the program, and waits on the clock.

#include "platform/clock.h"
#include "platform/form_builder.h"
#include "platform/form_registry.h"
#include "support/fake_clock.h"

#include <QTimer>
#include <QtTest>

using namespace tarvel;

namespace {

// A small window: a hidden text box whose load handler writes it, and a
// button that unloads its own window.
class Sample : public Form {
public:
    static constexpr FormId kFormId = FormId::echu;
    explicit Sample(FormRegistry &forms) : Form(forms, kFormId)
    {
        buildTextBoxes<Sample>(this, {
            {&Sample::Text1, "Text1", "Text1", false, {0, 0, 600, 300}, {}},
        });
        buildLabels<Sample>(this, {
            {&Sample::Quit, nullptr, 0, "Quit", "Quitter", {"Arial", 18, true},
             colours::white, Align::Center, true, {150, 150, 1500, 600}, Cursor::Hand},
        });
        connect(Quit, &Label::clicked, this, [this] {
            registry().unload(kFormId);
            // Still safe: the window is deleted later, not under our feet.
            Text1->setText(QStringLiteral("after unload"));
        });
    }
    void Form_Load() override
    {
        ++loads;
        loadSawDesignText = Text1->text() == QLatin1String("Text1");
        Text1->setText(QStringLiteral("loaded"));
    }
    TextBox *Text1 = nullptr;
    Label *Quit = nullptr;
    bool loadSawDesignText = false;
    static inline int loads = 0;
};

class Other : public Form {
public:
    static constexpr FormId kFormId = FormId::gab;
    explicit Other(FormRegistry &forms) : Form(forms, kFormId) {}
};

struct Registry {
    Registry() : forms(Platform{})
    {
        forms.registerForm(Sample::kFormId, [](FormRegistry &r) -> Form * { return new Sample(r); });
        forms.registerForm(Other::kFormId, [](FormRegistry &r) -> Form * { return new Other(r); });
        forms.setProgramEndHandler([this] { ++ends; });
        Sample::loads = 0;
    }
    ~Registry() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    FormRegistry forms;
    int ends = 0;
};

} // namespace

class FormsTest : public QObject {
    Q_OBJECT
private slots:
    void firstAccessRunsLoadBeforeReturning()
    {
        Registry r;
        // The access that loads the window writes after the load handler ran,
        // so its own text is what stays.
        r.forms.form<Sample>().Text1->setText(QStringLiteral("written by the access"));
        Sample &sample = r.forms.form<Sample>();
        QVERIFY(sample.loadSawDesignText);
        QCOMPARE(Sample::loads, 1);
        QCOMPARE(sample.Text1->text(), QStringLiteral("written by the access"));
        QVERIFY(sample.isHidden());
    }

    void unloadThenAccessGivesDesignState()
    {
        Registry r;
        r.forms.form<Sample>().Text1->setText(QStringLiteral("state"));
        r.forms.form<Other>();
        r.forms.unload(Sample::kFormId);
        QVERIFY(!r.forms.isLoaded(Sample::kFormId));
        QCOMPARE(r.ends, 0);
        // A fresh instance, at design state, loaded again.
        QCOMPARE(r.forms.form<Sample>().Text1->text(), QStringLiteral("loaded"));
        QCOMPARE(Sample::loads, 2);
        // Unloading a window that is not loaded does nothing.
        r.forms.unload(Sample::kFormId);
        r.forms.unload(Sample::kFormId);
        QCOMPARE(r.ends, 0);
    }

    void lastUnloadEndsTheProgram()
    {
        Registry r;
        r.forms.show(Sample::kFormId);
        r.forms.form<Other>();
        QVERIFY(!r.forms.form<Sample>().isHidden());
        r.forms.unload(Other::kFormId);
        QCOMPARE(r.ends, 0);
        r.forms.unload(Sample::kFormId);
        QCOMPARE(r.ends, 1);
        QVERIFY(r.forms.programEnded());
    }

    void unloadFromOwnClickHandlerIsSafe()
    {
        QPointer<Sample> sample;
        {
            Registry r;
            r.forms.show(Sample::kFormId);
            sample = &r.forms.form<Sample>();
            sample->Quit->click();
            QVERIFY(!r.forms.isLoaded(Sample::kFormId));
            QVERIFY(sample->isHidden());
            QCOMPARE(r.ends, 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(sample);
        }
        QVERIFY(!sample); // gone with the registry
    }

    void unloadByAnEventDuringOwnWaitIsSafe()
    {
        // A click queued while the window's handler lets events run unloads
        // that window; the handler goes on with a live object.
        Registry r;
        r.forms.show(Sample::kFormId);
        QPointer<Sample> sample = &r.forms.form<Sample>();
        QTimer::singleShot(0, sample->Quit, [quit = sample->Quit] { quit->click(); });
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!r.forms.isLoaded(Sample::kFormId));
        QVERIFY(sample);
        QCOMPARE(sample->Text1->text(), QStringLiteral("after unload"));
    }

    void disabledOrHiddenButtonTakesNoClick()
    {
        Registry r;
        Sample &sample = r.forms.form<Sample>();
        sample.Quit->setEnabled(false);
        sample.Quit->click();
        sample.Quit->setEnabled(true);
        sample.Quit->hide();
        sample.Quit->click();
        QVERIFY(r.forms.isLoaded(Sample::kFormId));
    }

    void waitOfNSecondsOnFakeClockRunsQueuedEvents()
    {
        test::FakeClock clock;
        int ran = 0;
        QTimer::singleShot(0, [&] { ++ran; });
        waitWholeSeconds(clock, 5);
        QCOMPARE(clock.elapsed(), qint64(5));
        QCOMPARE(clock.waits(), 5);
        QCOMPARE(ran, 1);
    }

    void waitEndsAtOnceWhenClockIsSetBack()
    {
        test::FakeClock clock;
        clock.atElapsed(1, [&] { clock.setNow(clock.start() - 60); });
        waitWholeSeconds(clock, 5);
        QCOMPARE(clock.waits(), 1);
    }

    void systemClockWaitReturnsOnEvent()
    {
        // An event already queued ends the wait without waiting for the second.
        SystemClock clock;
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QElapsedTimer elapsed;
        elapsed.start();
        clock.waitForEventsOrNextSecond();
        QVERIFY(ran);
        QVERIFY(elapsed.elapsed() < 1000);
    }
};

QTEST_MAIN(FormsTest)
#include "test_forms.moc"
