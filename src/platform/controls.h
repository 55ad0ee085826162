#pragma once

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QRect>

namespace tarvel {

// Twips, the unit of the windows' design geometry: 15 twips a pixel.
inline constexpr int kTwipsPerPixel = 15;
inline QRect twipsToPixels(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

namespace colours {
inline const QColor gold(238, 195, 28);
inline const QColor white(255, 255, 255);
inline const QColor red(255, 0, 0);
inline const QColor black(0, 0, 0);
} // namespace colours

// A label; with a click handler it is a button: transparent over the window's
// picture, with the hand cursor. A disabled or hidden label takes no click.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    // A caption longer than the designed rectangle holds makes the label grow
    // downwards, so no line of it is cut off; a shorter one keeps the design.
    void setCaption(const QString &caption);
    void setDesignGeometry(const QRect &rect);
    void setForeColor(const QColor &colour);
    QColor foreColor() const { return m_foreColor; }
    void setFontSize(qreal points);
    bool shown() const { return !isHidden(); }

    // The click a user would make: nothing when disabled or hidden.
    void click();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitCaption();
    QColor m_foreColor;
    int m_designHeight = -1;
};

// A text box, shown as an entry box or hidden to keep state as text.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);
    bool shown() const { return !isHidden(); }
};

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
    bool shown() const { return !isHidden(); }
    // The click a user would make: toggles the tick, then raises clicked.
    void userClick();
};

// The progress bar: range 0 to 100; its value is kept as a single-precision
// number. A value outside the range is refused and the bar keeps its value.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
    bool setBarValue(float value);
    float barValue() const { return m_value; }
    bool shown() const { return !isHidden(); }

private:
    float m_value = 0;
};

// A control array: members by index, as in Labels(6).
template <class T>
class ControlArray {
public:
    T *operator()(int index) const { return m_members.value(index, nullptr); }
    void add(int index, T *member) { m_members.insert(index, member); }
    QList<int> indexes() const { return m_members.keys(); }

private:
    QMap<int, T *> m_members;
};

} // namespace tarvel
