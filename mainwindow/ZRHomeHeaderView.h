#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Ui_ZRHomeHeaderView;

// A large image button (160 x 160) above a centred title, for the head of a home page
// section. The button shows the hover image while the pointer is over the widget and
// the normal image otherwise; a release of the button emits signalButtonPressed().
// Styled by the home style sheet.
class ZRHomeHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit ZRHomeHeaderView(QWidget* parent = nullptr);
    ~ZRHomeHeaderView() override;

    void setTitle(const QString& text);
    QString title() const;
    // Stores the two images; the icon stays as it is.
    void setButtonImagePaths(const QString& hoverPath, const QString& normalPath);
    void setButtonImage(const QString& path);

signals:
    void signalButtonPressed();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    std::unique_ptr<Ui_ZRHomeHeaderView> m_ui;
    QString m_hoverImagePath;
    QString m_normalImagePath;
};
