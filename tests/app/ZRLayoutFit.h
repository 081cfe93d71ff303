#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// Whether the texts of a window fit their widgets, as the learner sees them: for every
// shown label, button, check box, radio button, combo box item and line edit, the room
// its text needs by its font's metrics against the contents rectangle the style leaves
// it, and whether the widget (and every button, one with an icon alone too) lies whole
// inside its parents (nothing cuts it off). It
// also reports every scroll bar shown, a web page larger than its view (a vertical scroll
// bar allowed by the view's name lets it scroll), a chart's label cut short, a window title or text
// that is a form's placeholder ("Form", "TextLabel", "I18N…"), and check() lists each fault as one
// line "path: what", the path being the object names from the window down.
//
// Deliberate elision (a text the widget itself shortens to its room) is allowed by the
// widget's object name; a scroll bar by the scroll area's object name and direction.
class ZRLayoutFit
{
public:
    // The widget's text may be longer than its room.
    void allowElision(const QString& objectName) { m_elided.insert(objectName); }
    // The scroll area may show its horizontal or vertical bar at the default size.
    void allowHorizontalScrollBar(const QString& objectName) { m_horizontal.insert(objectName); }
    void allowVerticalScrollBar(const QString& objectName) { m_vertical.insert(objectName); }

    // The faults of the window and every shown widget in it.
    QStringList check(QWidget* window) const;

    // The object names from the window down to the widget, with the class of the widget.
    static QString path(const QWidget* widget, const QWidget* window);

private:
    void checkWidget(QWidget* widget, QWidget* window, QStringList& faults) const;
    void checkClipping(QWidget* widget, QWidget* window, QStringList& faults) const;
    void checkScrollBars(QWidget* widget, QWidget* window, QStringList& faults) const;
    void checkGraphicsTexts(QWidget* widget, QWidget* window, QStringList& faults) const;
    void checkWebPage(QWidget* widget, QWidget* window, QStringList& faults) const;
    static void checkComboBoxList(QComboBox* box, const QString& where, QStringList& faults);

    QSet<QString> m_elided;
    QSet<QString> m_horizontal;
    QSet<QString> m_vertical;
};
