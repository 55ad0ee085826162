#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tarvel {

// A hidden browser view: navigate returns at once; when the page has loaded
// with a 2xx answer, documentComplete is raised on the user-interface thread.
// A failed request raises nothing.
class BrowserView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BrowserView() override = default;

    // Starts loading a URL; a navigation still pending is abandoned.
    virtual void navigate(const QString &url) = 0;

    // The loaded document: whether it has child nodes, and the inner markup
    // of its first child node.
    virtual bool documentHasChildNodes() const = 0;
    virtual QString firstChildInnerHtml() const = 0;

signals:
    void documentComplete();
};

// Makes the browser views of the windows.
class BrowserViewFactory {
public:
    virtual ~BrowserViewFactory() = default;
    virtual std::unique_ptr<BrowserView> createBrowserView() = 0;
};

// How the view renders a bare-text answer as the inner markup of the document's
// root element: an empty head, CR LF, the opening body tag (21 characters), the
// text, the closing body tag (7 characters). In the text, a character reference
// ("&amp;", "&quot;", "&#233;", "&#xE9;") stands for its one character; that
// character and each bare "&", "<" or ">" are escaped as markup escapes them.
QString renderBareText(const QString &text);
inline constexpr int kBareTextHeadLength = 21;
inline constexpr int kBareTextTailLength = 7;

} // namespace tarvel
