#pragma once

#include <QString>

namespace tarvel {

// The fields of a listing.asp answer, read at their fixed places in the page
// markup that the browser view yields: a 21-character head, the answer text,
// a 7-character tail. Positions below count from 1 in the markup.
struct SignInAnswer {
    enum class Status {
        Oui,    // characters 22-24 are "oui": the account is valid
        Echu,   // not "oui", and characters 22-25 are "echu": expired
        Other,  // a refusal once a sign-in was sent, else nothing
    };
    Status status = Status::Other;
    // Characters 4 and 5 of the answer text: the latest version of the
    // program. Only an answer text of at least 5 characters that is not an
    // expiry carries one; otherwise empty, as these places would fall in the
    // tail or in the word "echu". The text is the answer's own, not its
    // markup's: "&&&&&" rendered "&amp;&amp;&amp;&amp;&amp;" carries "&&".
    QString version;
    QChar vehicleStep;     // character 27: 'g' asks for the vehicle's size (null when absent)
    // Cut from character 28, markup length less 34 characters, then its
    // character entities decoded: the text as the server wrote it, plain text.
    QString accountText;
};

// The program's own version, compared with the server's as text.
inline constexpr char kProgramVersion[] = "10";

// The longest account text: its length is held as a 16-bit signed count.
inline constexpr int kMaxAccountTextLength = 32767;

SignInAnswer readSignInAnswer(const QString &markup);

// Text comparison: character by character by character code, a text that is
// the beginning of the other being the smaller. True when a sorts after b.
bool textGreaterThan(const QString &a, const QString &b);

// The server announces a newer program than this one.
bool isNewerVersion(const QString &serverVersion);

} // namespace tarvel
