#pragma once

#include "platform/controls.h"
#include "platform/form.h"

#include <QColor>
#include <QCursor>
#include <QFont>

#include <initializer_list>

namespace tarvel {

// Rows of a window's control table, and the builder that makes the widgets
// from them at their design state. Geometry is in twips.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct FontSpec {
    const char *family = "Arial";
    qreal points = 8.25;
    bool bold = false;
};

enum class Align { Left, Center };
enum class Cursor { Default, Hand };

// One label. Either member (a plain label) or array with index (a member of a
// control array) names where the widget goes.
template <class W>
struct LabelRow {
    Label *W::*member;
    ControlArray<Label> W::*array;
    int index;
    const char *name;          // designer name, "Labels(6)" for array members
    const char *design;        // design caption, UTF-8
    FontSpec font;
    QColor colour;
    Align align;
    bool visible;
    TwipsRect rect;
    Cursor cursor;
};

struct TextBoxOptions {
    FontSpec font{"MS Sans Serif", 8.25, false};
    bool flat = false;
    bool masked = false;                 // every character shown as "*"
    QColor foreground = colours::black;
    QColor background = colours::white;
};

template <class W>
struct TextBoxRow {
    TextBox *W::*member;
    const char *name;
    const char *design;
    bool visible;
    TwipsRect rect;
    TextBoxOptions options;
};

QFont makeFont(const FontSpec &spec);
QCursor handCursor();
void placeInTwips(QWidget *widget, const TwipsRect &rect);
void styleLabel(Label *label, const FontSpec &font, const QColor &colour, Align align,
                Cursor cursor);
void styleTextBox(TextBox *box, const TextBoxOptions &options);

template <class W>
void buildLabels(W *window, std::initializer_list<LabelRow<W>> rows)
{
    for (const LabelRow<W> &row : rows) {
        auto *label = new Label(window);
        label->setCaption(QString::fromUtf8(row.design));
        styleLabel(label, row.font, row.colour, row.align, row.cursor);
        label->setDesignGeometry(twipsToPixels(row.rect.left, row.rect.top, row.rect.width,
                                               row.rect.height));
        label->setVisible(row.visible);
        if (row.member)
            window->*row.member = label;
        else
            (window->*row.array).add(row.index, label);
        window->addControl(QString::fromUtf8(row.name), label);
    }
}

template <class W>
void buildTextBoxes(W *window, std::initializer_list<TextBoxRow<W>> rows)
{
    for (const TextBoxRow<W> &row : rows) {
        auto *box = new TextBox(window);
        box->setText(QString::fromUtf8(row.design));
        styleTextBox(box, row.options);
        placeInTwips(box, row.rect);
        box->setVisible(row.visible);
        window->*row.member = box;
        window->addControl(QString::fromUtf8(row.name), box);
    }
}

} // namespace tarvel
