/*
 * Logs message boxes and browser views, and lets tests script their answers and documents.
 */
#include "support/recording_doubles.h"

namespace tarvel::test {

void RecordingMessageBoxes::information(const QString &text)
{
    // Recorded first, so whileShown already finds this box in texts.
    texts << text;
    if (whileShown)
        whileShown(text);
}

bool RecordingMessageBoxes::askYesNo(const QString &text)
{
    texts << text;
    if (whileShown)
        whileShown(text);
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
}

void ScriptedBrowserView::complete(const QString &innerHtml, bool withChildNodes)
{
    // The document is set before the signal, because directly connected slots run during the emit
    // and may read it.
    markup = innerHtml;
    hasChildNodes = withChildNodes;
    emit documentComplete();
}

std::unique_ptr<BrowserView> ScriptedBrowserFactory::createBrowserView()
{
    auto view = std::make_unique<ScriptedBrowserView>();
    created << view.get();
    return view;
}

} // namespace tarvel::test
