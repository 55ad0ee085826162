#include "signin/signin_answer.h"

#include "platform/browser_view.h"
#include "platform/character_entities.h"

#include <algorithm>

namespace tarvel {

namespace {

// Characters of the markup from a 1-based position; fewer (or none) when the
// markup ends first.
QString markupField(const QString &markup, int first, int length)
{
    if (first > markup.size())
        return QString();
    return markup.mid(first - 1, length);
}

// The answer text itself: the markup between the head and the tail, its
// character references decoded, so that an escaped "&", "<" or ">" is the one
// character it stands for.
QString answerText(const QString &markup)
{
    const qsizetype between = markup.size() - kBareTextHeadLength - kBareTextTailLength;
    if (between <= 0)
        return QString();
    return decodeCharacterEntities(markup.mid(kBareTextHeadLength, between));
}

} // namespace

SignInAnswer readSignInAnswer(const QString &markup)
{
    SignInAnswer answer;
    if (markupField(markup, 22, 3) == QLatin1String("oui"))
        answer.status = SignInAnswer::Status::Oui;
    else if (markupField(markup, 22, 4) == QLatin1String("echu"))
        answer.status = SignInAnswer::Status::Echu;

    // Characters 4 and 5 of the text, which are markup 25-26 wherever no
    // escaped character comes before or in them.
    const QString text = answerText(markup);
    if (text.size() >= 5 && answer.status != SignInAnswer::Status::Echu)
        answer.version = text.mid(3, 2);
    const QString step = markupField(markup, 27, 1);
    if (!step.isEmpty())
        answer.vehicleStep = step.at(0);

    int length = int(std::min<qsizetype>(markup.size() - 34, kMaxAccountTextLength));
    if (length < 1)
        length = 0;
    answer.accountText = decodeCharacterEntities(markupField(markup, 28, length));
    return answer;
}

bool textGreaterThan(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a.at(i).unicode() != b.at(i).unicode())
            return a.at(i).unicode() > b.at(i).unicode();
    }
    return a.size() > b.size();
}

bool isNewerVersion(const QString &serverVersion)
{
    return textGreaterThan(serverVersion, QLatin1String(kProgramVersion));
}

} // namespace tarvel
